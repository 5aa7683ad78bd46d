/*
 * Gets the first bytes of a ZIP member by one of two ways. read_member sends stored, deflated and
 * encrypted members to unpack_member, which works on the archive in memory and uses inflated for
 * deflate; other methods go to an unzip process that reads the archive from its path. Each way
 * stops at the limit and sets cut when more remains, and a failure comes back as a problem text
 * with no bytes.
 */
#include "collection/member_text.h"

#include <zlib.h>

#include <algorithm>

#include "host/process.h"
#include "host/process_environment.h"

namespace tarnix::collection {

namespace {

MemberBytes failed(std::string problem) {
  return {{}, false, std::move(problem)};
}

MemberBytes inflated(std::string_view packed, std::size_t size, std::size_t limit) {
  z_stream stream{};
  // Negative window bits mean raw deflate data, without the zlib header and checksum that ZIP
  // members do not have.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return failed("cannot unpack (no memory)");
  MemberBytes result;
  // The buffer never grows past the listed size or the limit, whatever the packed data would
  // expand to.
  result.bytes.resize(std::min(size, limit));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(result.bytes.data());
  stream.avail_out = static_cast<uInt>(result.bytes.size());
  const int status = result.bytes.empty() ? Z_STREAM_END : inflate(&stream, Z_FINISH);
  const std::size_t made = result.bytes.size() - stream.avail_out;
  inflateEnd(&stream);
  if (status != Z_STREAM_END && status != Z_BUF_ERROR && status != Z_OK)
    return failed("damaged member (cannot inflate)");
  // A full buffer without the end of the stream is the normal result of a limit: size 5000 with
  // limit 1000 makes 1000 bytes and sets cut. Room left over means the input ran out first.
  if (status != Z_STREAM_END && made < result.bytes.size())
    return failed("damaged member (cut short)");
  result.bytes.resize(made);
  result.cut = size > made;
  return result;
}

}  // namespace

MemberBytes unpack_member(std::string_view archive, const ZipMember& member, std::size_t limit) {
  if (member.encrypted) return failed("encrypted");
  if (member.method != 0 && member.method != 8)
    return failed("method " + std::to_string(member.method) + " is not unpacked here");
  const auto data = member_data_offset(archive, member);
  if (!data) return failed("damaged member (local header)");
  const std::string_view packed = archive.substr(*data, member.packed_size);
  MemberBytes result;
  if (member.method == 0) {
    result.bytes = std::string(packed.substr(0, std::min<std::size_t>(limit, member.size)));
    result.cut = member.size > result.bytes.size();
  } else {
    result = inflated(packed, member.size, limit);
    if (!result.problem.empty()) return result;
  }
  // The CRC covers the whole member, so the beginning of a cut one cannot be compared with it.
  if (!result.cut) {
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(result.bytes.data()),
                           static_cast<uInt>(result.bytes.size()));
    if (crc != member.crc) return failed("damaged member (CRC does not match)");
  }
  return result;
}

MemberBytes read_member(std::string_view archive, const std::string& archive_path,
                        const ZipMember& member, std::size_t limit,
                        const host::ProcessEnvironment& env) {
  // Encrypted members take this way just for its refusal, so unzip is not started for them.
  if (member.encrypted || member.method == 0 || member.method == 8)
    return unpack_member(archive, member, limit);
  const auto unzip = host::find_program("unzip", env);
  if (!unzip) return failed("method " + std::to_string(member.method) + " needs unzip");
  host::ProcessSpec spec;
  // -C: names match in any case; the member name is a pattern, so its wildcards are escaped.
  std::string pattern;
  // Unescaped, "READ[1].ME" would match READ1.ME instead of the member itself.
  for (char c : member.name) {
    if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') pattern += '\\';
    pattern += c;
  }
  spec.argv = {*unzip, "-p", "-qq", archive_path, pattern};
  spec.capture_output = true;
  spec.output_limit = limit;
  spec.environment_base = &env;
  spec.timeout_seconds = 20;
  host::ProcessResult run = host::run_process(spec);
  if (run.start_error != 0) return failed("unzip could not be started");
  // Once the output was cut, the exit status says nothing about the member: the bytes wanted are
  // already here, and unzip may end badly because its output was stopped.
  if (!run.output_cut && run.exit_status != 0)
    return failed("unzip could not read the member (status " + std::to_string(run.exit_status) +
                  ")");
  return {std::move(run.output), run.output_cut, {}};
}

}  // namespace tarnix::collection
