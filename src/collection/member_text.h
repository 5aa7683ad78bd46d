#pragma once
// The bytes of one member of a ZIP archive, at most a given number: stored and deflated members
// are unpacked here, other methods (shrunk, reduced, imploded) by the unzip program, with its
// output bounded the same way. Encrypted and damaged members give a reason instead.
#include <cstddef>
#include <string>
#include <string_view>

#include "collection/zip_listing.h"

namespace tarnix::host {
class ProcessEnvironment;
}

namespace tarnix::collection {

struct MemberBytes {
  std::string bytes;    // the member's first `limit` bytes at most
  bool cut = false;     // the member is longer than the bytes read
  std::string problem;  // why nothing could be read; empty when it could
};

// Unpacks `member` of `archive` (the archive's bytes) in this process: stored and deflated only.
MemberBytes unpack_member(std::string_view archive, const ZipMember& member, std::size_t limit);

// The same for any method: the unzip program of `env`'s PATH reads the member from the file
// `archive_path` when the method is not one unpacked here.
MemberBytes read_member(std::string_view archive, const std::string& archive_path,
                        const ZipMember& member, std::size_t limit,
                        const host::ProcessEnvironment& env);

}  // namespace tarnix::collection
