// Figures of a look into a library archive (F3 and the checks): how long a member of a few GiB
// of zeros, packed into a few MB, holds the keys before the look ends at its bound, and how
// long a listing of thousands of members takes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/process_environment.h"
#include "operations/archive_texts.h"
#include "operations/text_files.h"

namespace {

namespace fs = std::filesystem;
using namespace tarnix;

class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "tarnix-bench-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~Scratch() { fs::remove_all(path); }
  std::string path;
};

// BIG.TXT: 4095 MiB of zeros. Each MiB is deflated after a full flush, so one compressed MiB
// repeated is the stream a compressor would write, made in seconds.
constexpr char make_zeros[] = R"(import struct, sys, zlib
n = 4095
block = bytes(1 << 20)
c = zlib.compressobj(9, zlib.DEFLATED, -15)
first = c.compress(block) + c.flush(zlib.Z_FULL_FLUSH)
again = c.compress(block) + c.flush(zlib.Z_FULL_FLUSH)
tail = c.flush()
packed = len(first) + len(again) * (n - 1) + len(tail)
crc = 0
for _ in range(n): crc = zlib.crc32(block, crc)
name = b'BIG.TXT'
with open(sys.argv[1], 'wb') as f:
    f.write(struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 8, 0, 0, crc, packed, n << 20,
                        len(name), 0) + name)
    f.write(first)
    for _ in range(n - 1): f.write(again)
    f.write(tail)
    at = f.tell()
    entry = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, 8, 0, 0, crc, packed,
                        n << 20, len(name), 0, 0, 0, 0, 0, 0) + name
    f.write(entry)
    f.write(struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(entry), at, 0))
)";

constexpr char make_crowd[] = R"(import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w')
for i in range(int(sys.argv[2])): z.writestr('DOCS/FILE%05d.TXT' % i, 'x')
)";

// Runs `script` (written into `dir`) with `args`.
bool python(const Scratch& dir, const char* script, const std::string& args) {
  const std::string file = dir.path + "/make.py";
  std::ofstream(file) << script;
  return std::system(("python3 '" + file + "' " + args).c_str()) == 0;
}

// The look ends at its bound: the time is what the keys wait before Esc is read.
void BM_LookAtAMemberOfFourGiBOfZeros(benchmark::State& state) {
  Scratch dir;
  const std::string zip = dir.path + "/ZEROS.ZIP";
  if (!python(dir, make_zeros, zip)) return state.SkipWithError("python3 cannot make the archive");
  const auto env = host::ProcessEnvironment::of_this_process();
  bool cut = true;
  for (auto _ : state) {
    const auto read = operations::unpack_member(env, zip, "BIG.TXT", operations::kLookLimit);
    cut = cut && read.cut;
  }
  if (!cut) state.SkipWithError("the look was not cut at its bound");
  state.SetLabel(std::to_string(fs::file_size(zip) >> 20) + " MB archive, bound " +
                 std::to_string(operations::kLookLimit >> 20) + " MiB");
}
BENCHMARK(BM_LookAtAMemberOfFourGiBOfZeros)->Unit(benchmark::kMillisecond);

void BM_ListThousandsOfMembers(benchmark::State& state) {
  Scratch dir;
  const std::string zip = dir.path + "/CROWD.ZIP";
  if (!python(dir, make_crowd, zip + " " + std::to_string(state.range(0))))
    return state.SkipWithError("python3 cannot make the archive");
  const auto env = host::ProcessEnvironment::of_this_process();
  std::vector<std::string> members;
  for (auto _ : state) benchmark::DoNotOptimize(operations::list_members(env, zip, members));
  state.SetLabel(std::to_string(members.size()) + " members");
}
BENCHMARK(BM_ListThousandsOfMembers)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
