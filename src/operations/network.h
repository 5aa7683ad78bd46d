#pragma once
// Which products may use the network when they run: a list of library file names kept in the
// edition's folder of the user's own data (never in the product's subdirectory or its
// dosbox.conf, which come with the archive). A product not on it, or a list that cannot be
// read as a plain file, has no network. The products' captures go beside it.
// The file layout: docs/formats/network-list.md.
#include <filesystem>
#include <optional>
#include <string>

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::operations {

struct NetworkRequest {
  std::string fn{};  // the library file name
  bool allowed = false;
};

enum class NetworkFailure {
  unsafe_name,     // fn is not a plain DOS name
  no_data_folder,  // the user's data folder is unknown (no HOME) or the edition unreadable
  not_saved,       // the list could not be written (cause: why)
};

struct NetworkOutcome {
  std::optional<NetworkFailure> failure;
  std::string cause;
  bool ok() const { return !failure; }
};

NetworkOutcome set_network(startup::ProgramRun& run, const NetworkRequest& request);

// True when the user allowed the product `fn` the network.
bool network_allowed(const startup::ProgramRun& run, const std::string& fn);

// The folder the product's screenshots and recordings go into ("" when there is none).
std::filesystem::path captures_folder(const startup::ProgramRun& run, const std::string& fn);

}  // namespace tarnix::operations
