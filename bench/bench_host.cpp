// Figures of the host layer: resolving a DOS name in a large folder, whole-image operations on
// a 1.44M diskette (each operation loads and writes the image back), and command-line parsing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/command_line.h"
#include "host/dos.h"
#include "host/fat12_image.h"

namespace {

namespace fs = std::filesystem;
using namespace tarnix::host;

class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "tarnix-bench-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~Scratch() { fs::remove_all(path); }
  std::string path;
};

// A name typed in another case than stored: the exact match fails and the folder is scanned.
void BM_ResolveMixedCaseInLargeFolder(benchmark::State& state) {
  Scratch dir;
  const auto files = static_cast<int>(state.range(0));
  for (int i = 0; i < files; ++i) std::ofstream(dir.path + "/file" + std::to_string(i) + ".txt");
  Dos dos(DriveMap::parse("D=" + dir.path));
  const std::string wanted = "D:\\FILE" + std::to_string(files - 1) + ".TXT";
  for (auto _ : state) benchmark::DoNotOptimize(dos.to_host(wanted));
  state.SetLabel(std::to_string(files) + " entries");
}
BENCHMARK(BM_ResolveMixedCaseInLargeFolder)->Arg(100)->Arg(1000)->Arg(10000);

void BM_DisketteCopyAndFreeSpace(benchmark::State& state) {
  Scratch dir;
  std::ofstream(dir.path + "/game.zip") << std::string(100000, 'z');
  Dos dos(DriveMap::parse("D=" + dir.path + ";A=" + dir.path + "/a.img"));
  if (!dos.format_diskette('A', DisketteFormat::HD1440, "").ok()) {
    state.SkipWithError("the diskette image cannot be made");
    return;
  }
  for (auto _ : state) {
    dos.copy_file("D:\\game.zip", "A:\\GAME.ZIP");
    benchmark::DoNotOptimize(dos.free_space('A'));
  }
}
BENCHMARK(BM_DisketteCopyAndFreeSpace)->Unit(benchmark::kMicrosecond);

void BM_Fat12WriteInMemory(benchmark::State& state) {
  Fat12Image image(Fat12Image::format(DisketteFormat::HD1440));
  const std::vector<std::uint8_t> data(100000, 7);
  for (auto _ : state) image.write_file({"GAME.ZIP"}, data, DosTime{});
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 100000);
}
BENCHMARK(BM_Fat12WriteInMemory)->Unit(benchmark::kMicrosecond);

void BM_ParseCommandLine(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parse_command_line("del GAME10\\*.* <y.$$$ >nul"));
}
BENCHMARK(BM_ParseCommandLine);

}  // namespace

BENCHMARK_MAIN();
