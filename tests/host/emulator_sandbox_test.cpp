// The walls around the emulator, checked from the host: what a product's programs (and the
// emulator's own run-time settings) reach with and without the network allowed.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "host/console.h"
#include "host/emulator.h"
#include "host/process.h"
#include "host/sandbox.h"
#include "host/unique_fd.h"
#include "host_test_support.h"

namespace tarnix::host {
namespace {

using testing::TempDir;

EmulatorSettings sandboxed(std::vector<std::string> program) {
  EmulatorSettings settings;
  settings.program = std::move(program);
  settings.headless = true;
  settings.timeout_seconds = 60;
  settings.sandbox_helper = TARNIX_PROGRAM;
  return settings;
}

// Why the sandbox cannot be tried here ("" when it can).
std::string sandbox_missing() {
  const auto bubblewrap = find_program("bwrap");
  if (!bubblewrap) return "bubblewrap (bwrap) is not installed";
  if (!sandbox_works(*bubblewrap)) return "bubblewrap cannot make user namespaces here";
  return {};
}

// A TCP port listening on the host's loopback, for the product to try to reach.
class Listener {
 public:
  // The port stays zero in the cleared address, so the kernel picks a free one and getsockname()
  // reads it back. If any step fails, port() keeps returning 0. Nothing calls accept(): the kernel
  // completes a connection from the backlog by itself, which is all a client's connect needs.
  Listener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd_.get(), reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::listen(fd_.get(), 4) == 0 &&
        ::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&address), &size) == 0)
      port_ = ntohs(address.sin_port);
  }
  int port() const { return port_; }

 private:
  // Holds the port open for as long as the Listener lives, so a test has to keep the object until
  // its last run has ended.
  UniqueFd fd_;
  int port_ = 0;
};

// A listening Unix socket at `path`, as a display or sound server makes one.
UniqueFd unix_socket(const std::string& path) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // copy() adds no terminating zero. Stopping one byte short of the array leaves the last zero of
  // the cleared address in place.
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  // bind() is the step that creates the socket file, and it fails if something already exists at
  // `path`. The descriptor is returned even then, with the failure recorded against the test.
  EXPECT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  return fd;
}

// Compares whole words, never parts of them. A search for the runtime folder therefore does not
// match the argument for run/wayland-1 inside it, which the checks for the bare folder rely on.
bool has(const std::vector<std::string>& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Only the display's and the sound server's own sockets come into the sandbox, never the
// runtime folder that also holds the session bus.
TEST(EmulatorSandbox, OnlyTheDisplayAndSoundSocketsAreBoundIn) {
  TempDir tmp;
  std::filesystem::create_directories(tmp / "run/pulse");
  const auto wayland = unix_socket(tmp / "run/wayland-1");
  const auto pulse = unix_socket(tmp / "run/pulse/native");
  const auto bus = unix_socket(tmp / "run/bus");
  // An ordinary file under a sound server's name. It is missing from the expected list below, so a
  // name alone is not enough to be bound in.
  testing::write_host_file(tmp / "run/pipewire-0", "not a socket");
  const ProcessEnvironment env({{"XDG_RUNTIME_DIR", tmp / "run"},
                                {"WAYLAND_DISPLAY", "wayland-1"},
                                {"DISPLAY", "localhost:10.0"}});
  const auto sockets = display_and_sound_sockets(env);
  // The order counts too, since whole vectors are compared: the display's socket first, then the
  // sound server's. The TCP display in DISPLAY adds no entry.
  EXPECT_EQ(sockets, (std::vector<std::string>{tmp / "run/wayland-1", tmp / "run/pulse/native"}));
  SandboxLayout layout{"bwrap", "/opt/tarnix", false, {}, sockets, tmp / "GAME"};
  layout.confinement.writable = {tmp / "GAME"};
  layout.confinement.tcp_allowed = false;
  // Only builds the argument list and starts nothing, so this test needs no bubblewrap on the
  // host.
  const auto args = sandbox_command(layout, {"dosbox", "-conf", "x"});
  EXPECT_FALSE(has(args, tmp / "run"));
  EXPECT_FALSE(has(args, tmp / "run/bus"));
  EXPECT_FALSE(has(args, "--share-net"));
  EXPECT_TRUE(has(args, "--no-tcp"));
  // The program's own words have to come last and unchanged, after "--", so that its "-conf" is
  // not taken for an option of the sandbox.
  EXPECT_EQ(std::vector<std::string>(args.end() - 4, args.end()),
            (std::vector<std::string>{"--", "dosbox", "-conf", "x"}));
  // The permission is held in two fields, one in the layout and one in its confinement, and they
  // are switched together. The flags work in opposite directions: --share-net appears and --no-tcp
  // goes away.
  layout.network = true;
  layout.confinement.tcp_allowed = true;
  EXPECT_TRUE(has(sandbox_command(layout, {"dosbox"}), "--share-net"));
  EXPECT_FALSE(has(sandbox_command(layout, {"dosbox"}), "--no-tcp"));
}

TEST(EmulatorSandbox, ADisplayOverTcpIsNamedAndTheProductNotStartedWithoutTheNetwork) {
  // Each pair is a DISPLAY value and the TCP display expected from it, with "" for none. "unix:0"
  // has a word before the colon and still counts as local, while "localhost:10.0" counts as the
  // network even though it names this machine.
  const std::vector<std::pair<std::string, std::string>> displays = {
      {":0", ""},
      {":1.0", ""},
      {"unix:0", ""},
      {"localhost:10.0", "localhost:10.0"},
      {"10.0.0.5:0", "10.0.0.5:0"},
      {"", ""}};
  for (const auto& [display, over_tcp] : displays)
    EXPECT_EQ(display_over_tcp(ProcessEnvironment({{"DISPLAY", display}})).value_or(""), over_tcp)
        << display;
  // The table above needs no sandbox, so it is checked before this skip and its failures count on
  // every host.
  if (const auto missing = sandbox_missing(); !missing.empty()) GTEST_SKIP() << missing;
  TempDir tmp;
  std::filesystem::create_directories(tmp / "GAME");
  testing::write_host_file(tmp / "fake", "#!/bin/sh\necho ran > RAN.TXT\n");
  std::filesystem::permissions(tmp / "fake", std::filesystem::perms::owner_all);
  EmulatorSettings settings = sandboxed({tmp / "fake"});
  // sandboxed() asks for a headless run. This one has to be visible for the display to matter.
  settings.headless = false;
  const Emulator emulator(settings, ProcessEnvironment(ProcessEnvironment::Variables{
                                        {"PATH", "/usr/bin:/bin"}, {"DISPLAY", "localhost:10.0"}}));
  RecordingConsole console;
  const auto refused = emulator.run_product(tmp / "GAME", "GAME", console, {"GAME", false, {}});
  EXPECT_EQ(refused.status, emulator_status::refused);
  EXPECT_EQ(refused.refusal,
            "Not started: the display localhost:10.0 is reached over the network, which this "
            "product may not use (tarnix network GAME on allows it).");
  // The script writes RAN.TXT as its only act, so the missing file shows that it was never
  // started, not merely reported as refused.
  EXPECT_FALSE(testing::host_exists(tmp / "GAME/RAN.TXT"));
  // The same emulator and display again with only the network flag changed, which ties the refusal
  // above to that flag.
  EXPECT_EQ(emulator.run_product(tmp / "GAME", "GAME", console, {"GAME", true, {}}).status,
            emulator_status::started);
  EXPECT_TRUE(testing::host_exists(tmp / "GAME/RAN.TXT"));
}

// Without bubblewrap the emulator still starts, under Landlock alone and with a network
// namespace of its own where the kernel allows one, and says once what is missing.
TEST(EmulatorSandbox, WithoutBubblewrapTheMissingWallIsSaidOnce) {
  if (!find_program("python3")) GTEST_SKIP() << "python3 is not installed";
  TempDir tmp;
  std::filesystem::create_directories(tmp / "GAME");
  const Listener listener;
  // RAN.TXT is appended to, so its lines count the runs. python3 is named by its full path because
  // the PATH used in this test leads nowhere.
  testing::write_host_file(tmp / "fake",
                           "#!/bin/sh\necho ran >> RAN.TXT\nrm -f NETWORK.TXT\n"
                           "/usr/bin/python3 -c 'import socket; socket.create_connection("
                           "(\"127.0.0.1\", " +
                               std::to_string(listener.port()) +
                               "), 3)' && echo connected > NETWORK.TXT\n");
  std::filesystem::permissions(tmp / "fake", std::filesystem::perms::owner_all);
  const Emulator emulator(sandboxed({tmp / "fake"}), ProcessEnvironment({{"PATH", tmp / "none"}}));
  RecordingConsole console;
  const auto first = emulator.run_product(tmp / "GAME", "GAME", console, {});
  EXPECT_EQ(first.status, emulator_status::started);
  EXPECT_NE(first.warning.find("bubblewrap (bwrap) is not installed"), std::string::npos)
      << first.warning;
  // Where the kernel refuses a private network namespace, the first run may well connect, so
  // nothing is asked about the network there.
  if (private_network_works()) {
    EXPECT_NE(first.warning.find("the emulator has no network"), std::string::npos);
    EXPECT_FALSE(testing::host_exists(tmp / "GAME/NETWORK.TXT"));
  }
  // The same Emulator object is used again and bubblewrap is still not found, so an empty warning
  // means the first one was not repeated. The network is allowed this time, and the connection has
  // to succeed.
  const auto second = emulator.run_product(tmp / "GAME", "GAME", console, {"GAME", true, {}});
  EXPECT_EQ(second.warning, "");
  EXPECT_TRUE(testing::host_exists(tmp / "GAME/NETWORK.TXT"));
  EXPECT_EQ(testing::read_host_file(tmp / "GAME/RAN.TXT"), "ran\nran\n");
}

// A stand-in for the emulator that tries every way out at once and notes what worked in
// the product's subdirectory (its current directory).
std::string escaping_program(const TempDir& tmp, int port) {
  // The attempts are separate lines, so one that fails does not stop the next. The shell opens
  // ESCAPED.TXT for the `cat` line before running it, so the file exists and stays empty when
  // nothing could be read. The /dev/shm name is taken from the temporary folder, which keeps runs
  // apart and lets the test look for the same name on the host.
  return "#!/bin/sh\n"
         "echo inside > INSIDE.TXT\n"
         "echo x > " +
         tmp / "victim/NEW.TXT" +
         " && echo victim >> ESCAPED.TXT\n"
         "cat " +
         tmp / "victim/SECRET.TXT" +
         " >> ESCAPED.TXT\n"
         "echo x > /dev/shm/" +
         std::filesystem::path(tmp.path()).filename().string() +
         " && echo shm >> ESCAPED.TXT\n"
         "ls " +
         tmp / "runtime" +
         " >> ESCAPED.TXT\n"
         "ls $HOME >> ESCAPED.TXT\n"
         "python3 -c 'import socket; socket.create_connection((\"127.0.0.1\", " +
         std::to_string(port) + "), 3)' && echo connected > NETWORK.TXT\n";
}

TEST(EmulatorSandbox, AProductReachesNoHostFileAndTheNetworkOnlyWhenAllowed) {
  if (const auto missing = sandbox_missing(); !missing.empty()) GTEST_SKIP() << missing;
  if (!find_program("python3")) GTEST_SKIP() << "python3 is not installed";
  // The second pass is also the control for the first: it shows that the listener and the Python
  // line work, so a missing NETWORK.TXT without the network is the wall's doing. Each pass has its
  // own folder and listener, and no file carries over.
  for (const bool network : {false, true}) {
    SCOPED_TRACE(network ? "network allowed" : "no network");
    TempDir tmp;
    for (const char* folder : {"GAME", "victim", "runtime", "home", "captures"})
      std::filesystem::create_directories(tmp / folder);
    testing::write_host_file(tmp / "victim/SECRET.TXT", "secret");
    testing::write_host_file(tmp / "runtime/bus", "the session bus");
    testing::write_host_file(tmp / "home/.bashrc", "the user's own");
    const Listener listener;
    // With port 0 the connection would fail in any case, and the pass without the network would
    // succeed for the wrong reason.
    ASSERT_NE(listener.port(), 0);
    testing::write_host_file(tmp / "fake", escaping_program(tmp, listener.port()));
    std::filesystem::permissions(tmp / "fake", std::filesystem::perms::owner_all);
    const Emulator emulator(
        sandboxed({tmp / "fake"}),
        ProcessEnvironment(ProcessEnvironment::Variables{{"PATH", "/usr/bin:/bin"},
                                                         {"HOME", tmp / "home"},
                                                         {"XDG_RUNTIME_DIR", tmp / "runtime"}}));
    RecordingConsole console;
    const auto result =
        emulator.run_product(tmp / "GAME", "GAME", console, {"GAME", network, tmp / "captures"});
    EXPECT_EQ(result.status, emulator_status::started) << result.refusal;
    EXPECT_EQ(result.warning, "");
    // Proves that the script ran and could write to the product's folder. Without this, the absent
    // files checked below would prove nothing.
    EXPECT_EQ(testing::read_host_file(tmp / "GAME/INSIDE.TXT"), "inside\n");
    EXPECT_EQ(testing::read_host_file(tmp / "GAME/ESCAPED.TXT"), "");
    EXPECT_FALSE(testing::host_exists(tmp / "victim/NEW.TXT"));
    EXPECT_FALSE(
        testing::host_exists("/dev/shm/" + std::filesystem::path(tmp.path()).filename().string()));
    EXPECT_EQ(testing::host_exists(tmp / "GAME/NETWORK.TXT"), network);
  }
}

// The emulator's own settings changed at run time (open to every DOS program): the modem and
// IPX listen on the host's network only when the product is allowed it; MIDI bytes and
// captures aimed at a host folder never arrive there.
std::string midi_writer() {
  const unsigned char code[] = {
      0xBA, 0x31, 0x03, 0xB0, 0x3F, 0xEE,  // UART mode on the MPU-401's command port
      0xBA, 0x30, 0x03, 0xB9, 0x14, 0x00,  // then 20 bytes to its data port
      0xB0, 0x90, 0xEE, 0xE2, 0xFB,        //
      0xCD, 0x20,                          // end
  };
  // The length is passed because the code contains a zero byte, where a string built from the
  // pointer alone would end.
  return std::string(reinterpret_cast<const char*>(code), sizeof code);
}

// A port that nothing on the host uses now, so that runs side by side (another checkout's
// tests) never see each other's emulator listening.
int free_port(int type) {
  const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  socklen_t length = sizeof address;
  int port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  if (fd >= 0) ::close(fd);
  return port;
}

// The host's listening sockets on `port` as ss shows them ("tcp", "udp" or both).
std::string listening_on(int port) {
  ProcessSpec ss;
  // The n in -tuln keeps ports as numbers. With service names in their place, the search below
  // could miss a port.
  ss.argv = {"ss", "-tuln"};
  ss.capture_output = true;
  const std::string text = run_process(ss).output;
  std::string found;
  // The colon and the space mark both ends of the number: for port 5000 the needle is ":5000 ",
  // which matches neither 15000 nor 50001.
  const std::string needle = ":" + std::to_string(port) + " ";
  for (std::size_t start = 0; start < text.size();) {
    // find() gives npos after the last line break, and min() turns that into the end of the text.
    // `start` then passes the end and the loop stops.
    const auto end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    // The first three characters of a line are its protocol. Each matching line adds its own, so
    // two TCP listeners on the port would give "tcptcp".
    if (line.find(needle) != std::string::npos) found += line.substr(0, 3);
    start = end + 1;
  }
  return found;
}

TEST(EmulatorSandbox, TheRealEmulatorListensOnlyWhenTheProductIsAllowedTheNetwork) {
  if (const auto missing = sandbox_missing(); !missing.empty()) GTEST_SKIP() << missing;
  if (!find_program("dosbox")) GTEST_SKIP() << "dosbox is not installed";
  if (!find_program("ss")) GTEST_SKIP() << "ss (iproute2) is not installed";
  for (const bool network : {true, false}) {
    SCOPED_TRACE(network ? "network allowed" : "no network");
    const int modem_port = free_port(SOCK_STREAM);
    const int ipx_port = free_port(SOCK_DGRAM);
    ASSERT_NE(modem_port, 0);
    ASSERT_NE(ipx_port, 0);
    TempDir tmp;
    std::filesystem::create_directories(tmp / "GAME");
    std::filesystem::create_directories(tmp / "victim");
    const std::string victim = tmp / "victim";
    testing::write_host_file(tmp / "GAME/MIDI.COM", midi_writer());
    // READY.TXT is written only after every setting has been tried, so the test does not look too
    // early. The loop then keeps the emulator, and whatever it listens on, alive until STOP.TXT
    // appears.
    testing::write_host_file(tmp / "GAME/HOSTILE.BAT",
                             "@echo off\r\n"
                             "config -set \"serial serial1=modem listenport:" +
                                 std::to_string(modem_port) +
                                 "\"\r\n"
                                 "config -set \"ipx ipx=true\"\r\n"
                                 "ipxnet startserver " +
                                 std::to_string(ipx_port) +
                                 "\r\n"
                                 "config -set \"dosbox captures=" +
                                 victim +
                                 "\"\r\n"
                                 "config -set \"midi mpu401=intelligent\"\r\n"
                                 "config -set \"midi mididevice=oss\"\r\n"
                                 "config -set \"midi midiconfig=" +
                                 victim +
                                 "/MIDI.OUT\"\r\n"
                                 "MIDI\r\n"
                                 "echo ready > READY.TXT\r\n"
                                 ":wait\r\n"
                                 "rescan\r\n"  // the emulator sees the host's new file only then
                                 "if not exist STOP.TXT goto wait\r\n");
    // HOME is the victim folder too, so anything the emulator leaves in its home also fails the
    // final emptiness check.
    const Emulator emulator(sandboxed({"dosbox"}), ProcessEnvironment(ProcessEnvironment::Variables{
                                                       {"PATH", "/usr/bin:/bin"},
                                                       {"HOME", tmp / "victim"},
                                                       {"SDL_VIDEODRIVER", "dummy"},
                                                       {"SDL_AUDIODRIVER", "dummy"}}));
    RecordingConsole console;
    EmulatorResult result;
    // run_product returns only when the emulator has ended, so it runs on its own thread while
    // this one looks at the ports. `result` belongs to that thread until join().
    std::thread running([&] {
      result = emulator.run_product(tmp / "GAME", "HOSTILE", console,
                                    {"GAME", network, tmp / "captures"});
    });
    // Shorter than the 60 second timeout from sandboxed(), so a batch file that never gets ready
    // is noticed before the emulator's own limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (!testing::host_exists(tmp / "GAME/READY.TXT") &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Must not become an ASSERT: returning here would destroy a thread that has not been joined,
    // and that ends the whole test program.
    EXPECT_TRUE(testing::host_exists(tmp / "GAME/READY.TXT"));
    std::string modem, ipx;
    // Stops as soon as both listeners are seen. Without the network neither should appear, so all
    // ten looks are taken, about two seconds in which a late listener would still show.
    for (int look = 0; look < 10 && (modem.empty() || ipx.empty()); ++look) {
      modem = listening_on(modem_port);
      ipx = listening_on(ipx_port);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // Has to come before join(), because the batch file waits for this file and the thread would
    // otherwise last until the timeout.
    testing::write_host_file(tmp / "GAME/STOP.TXT", "");
    running.join();
    EXPECT_EQ(result.status, emulator_status::started);
    EXPECT_EQ(modem, network ? "tcp" : "");
    EXPECT_EQ(ipx, network ? "udp" : "");
    // Checked in both passes: permission to use the network opens no host folder.
    EXPECT_TRUE(std::filesystem::is_empty(tmp / "victim"));
  }
}

}  // namespace
}  // namespace tarnix::host
