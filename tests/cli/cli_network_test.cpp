// tarnix network: which products may use the network, kept in the user's own data and off
// until allowed; the run of the product gets it, and nothing else does.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_test_helpers.h"
#include "host/process.h"
#include "host/sandbox.h"
#include "host/unique_fd.h"

namespace tarnix::testkit {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CliNetwork : public ::testing::Test {
 protected:
  CliNetwork()
      : edition_([] {
          EditionSpec spec;
          spec.products = {{.name = "Modem Game", .catname = "MODEM", .runcommand = "MODEM"}};
          return spec;
        }()) {
    fs::create_directories(user_.path() + "/data");
    fs::create_directory(edition_.home() / "MODEM");
  }
  std::string env() const { return "HOME=" + user_.path() + " XDG_DATA_HOME=" + user_ / "data"; }
  // The edition's folder of the user's data, once something was kept there.
  fs::path edition_folder() const {
    for (const auto& entry : fs::directory_iterator(user_ / "data/tarnix")) return entry.path();
    return {};
  }
  CommandResult network(const std::string& fn, const std::string& state) const {
    return edition_.tarnix({"network", fn, state}, env());
  }

  TempDir user_{"tarnix-user"};
  CliEdition edition_;
};

TEST_F(CliNetwork, TheSettingIsKeptInTheUsersDataAndOffUnlessAllowed) {
  EXPECT_EQ(network("modem", "on").status, 0);
  const fs::path list = edition_folder() / "network-allowed";
  EXPECT_EQ(read_text(list), "MODEM\n");
  EXPECT_EQ(network("MODEM", "on").status, 0);  // said twice, kept once
  EXPECT_EQ(read_text(list), "MODEM\n");
  EXPECT_EQ(network("MODEM", "off").status, 0);
  EXPECT_EQ(read_text(list), "");
  // Mistakes are named, and nothing is kept for them.
  const CommandResult unknown = network("NOSUCH", "on");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("NOSUCH"), std::string::npos) << unknown.err;
  EXPECT_EQ(network("MODEM", "yes").status, 2);
  EXPECT_EQ(edition_.tarnix({"network", "MODEM"}, env()).status, 2);
  EXPECT_EQ(read_text(list), "");
  EXPECT_FALSE(fs::exists(edition_.home() / "MODEM" / "network-allowed"));
}

// A FIFO or a link where the list is kept reads as no list (no hang), and saving replaces it
// without writing through it.
TEST_F(CliNetwork, AFifoOrALinkInPlaceOfTheListIsNeverReadOrWrittenThrough) {
  ASSERT_EQ(network("MODEM", "on").status, 0);
  const fs::path list = edition_folder() / "network-allowed";
  fs::remove(list);
  ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
  EXPECT_EQ(network("MODEM", "on").status, 0);
  EXPECT_EQ(read_text(list), "MODEM\n");
  fs::remove(list);
  const std::string outside = user_ / "outside.txt";
  { std::ofstream(outside) << "MODEM\n"; }
  fs::create_symlink(outside, list);
  EXPECT_EQ(network("MODEM", "off").status, 0);  // the link's target does not count as the list
  EXPECT_EQ(network("MODEM", "on").status, 0);
  EXPECT_FALSE(fs::is_symlink(list));
  EXPECT_EQ(read_text(list), "MODEM\n");
  EXPECT_EQ(read_text(outside), "MODEM\n");
}

// The product's run gets the network only once it is allowed: a stand-in emulator tries to
// reach a port that the test listens on.
TEST_F(CliNetwork, TheRunOfTheProductReachesTheNetworkOnlyWhenAllowed) {
  const auto bubblewrap = host::find_program("bwrap");
  if (!bubblewrap || !host::sandbox_works(*bubblewrap))
    GTEST_SKIP() << "bubblewrap is missing or cannot make user namespaces here";
  if (!host::find_program("python3")) GTEST_SKIP() << "python3 is not installed";
  host::UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), size), 0);
  ASSERT_EQ(::listen(listener.get(), 4), 0);
  ASSERT_EQ(::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &size), 0);
  const std::string fake = user_ / "fake-emulator";
  {
    std::ofstream(fake) << "#!/bin/sh\nrm -f REACHED.TXT\n"
                           "python3 -c 'import socket; socket.create_connection((\"127.0.0.1\", "
                        << ntohs(address.sin_port) << "), 3)' && echo yes > REACHED.TXT\n";
  }
  fs::permissions(fake, fs::perms::owner_all);
  const std::string run_env = env() + " SDL_VIDEODRIVER=dummy TARNIX_EMULATOR=" + fake;
  const fs::path reached = edition_.home() / "MODEM" / "REACHED.TXT";
  for (const char* state : {"off", "on", "off"}) {
    ASSERT_EQ(network("MODEM", state).status, 0);
    const CommandResult ran = edition_.tarnix({"run", "MODEM"}, run_env);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(fs::exists(reached), std::string(state) == "on") << state;
  }
}

}  // namespace
}  // namespace tarnix::testkit
