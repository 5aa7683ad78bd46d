// A product's emulator configuration file from arbitrary bytes: every mount it keeps names a
// path inside the product's subdirectory, and the generated text ends in the secure mode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/emulator_conf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto product = tarnix::host::parse_product_settings(bytes);
  for (const auto& mount : product.mounts) {
    for (const auto& path : mount.paths) {
      const std::string wrapped = "/" + path + "/";
      if (path.empty() || path.front() == '/' || wrapped.find("/../") != std::string::npos ||
          path.find('"') != std::string::npos)
        std::abort();
    }
  }
  const auto text = tarnix::host::emulator_configuration("/w/c", "/w/y", product);
  if (!text.ends_with("z:\\config.com -securemode\n")) std::abort();
  return 0;
}
