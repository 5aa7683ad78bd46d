#include "operations/writable_directory.h"

#include <string>

#include "host/dos.h"
#include "platform/text.h"

namespace tarnix::operations {
namespace {

std::string scratch_name(std::string_view pathname) {
  std::string file = std::string(pathname) + "\\deleteme.!!!";
  for (auto at = file.find("\\\\"); at != std::string::npos; at = file.find("\\\\"))
    file.erase(at, 1);
  return text::trim(file);
}

}  // namespace

bool isdir(host::Dos& dos, std::string_view pathname) {
  const auto file = scratch_name(pathname);
  const bool made = dos.create_file(file).ok();
  // Only a file that was made is looked for: a drive that cannot take one may not be readable.
  if (made && dos.file_exists(file)) dos.erase(file);
  return made;
}

}  // namespace tarnix::operations
