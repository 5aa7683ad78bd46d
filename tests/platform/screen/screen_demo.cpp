// Draws a framed screen on the terminal and shows the code of every key typed until Esc.
// With a file argument, the codes are also written there, one a line. "!" hands the terminal
// over for a moment (as for a child program) and takes it back. "--own-group" after the file
// puts the program in a process group of its own in the foreground, as a job-control shell
// does, so that it can be stopped (a stop signal is dropped in an orphaned group).
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "platform/screen/terminal_backend.h"
#include "platform/table/engine.h"

namespace {

void become_foreground_job() {
  setpgid(0, 0);
  std::signal(SIGTTOU, SIG_IGN);
  const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (tty >= 0) {
    tcsetpgrp(tty, getpgrp());
    close(tty);
  }
  std::signal(SIGTTOU, SIG_DFL);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarnix;
  if (argc > 2 && std::string(argv[2]) == "--own-group") become_foreground_job();
  try {
    table::Engine engine;
    // As the program does: NO_COLOR and TERM of the environment it was started with.
    screen::TerminalOptions options;
    const char* no_color = std::getenv("NO_COLOR");
    options.monochrome = no_color != nullptr && *no_color != '\0';
    if (const char* type = std::getenv("TERM")) options.terminal_type = type;
    screen::TerminalBackend backend(options);
    screen::Screen screen(backend);
    std::ofstream log;
    if (argc > 1) log.open(argv[1]);
    screen.set_colour("w/b,n/w");
    screen.clear();
    screen.box(0, 0, 24, 79, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA");
    screen.set_colour("+gr/b");
    screen.say(2, 5, "Screen demo: press keys, Esc leaves");
    screen.set_colour("w/b");
    for (int code = 0; code != screen::key::Esc;) {
      code = screen.keys().inkey(0);
      screen.clear_row_from(4, 5);
      screen.say(4, 5, "Key code: " + std::to_string(code));
      screen.box(0, 0, 24, 79, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA");
      if (log) log << code << std::endl;
      if (code == '#') std::abort();  // a crash: the terminal must still be restored
      if (code == '!') {
        backend.suspend();
        std::cout << "handed over to a child program" << std::endl;
        usleep(300000);
        backend.resume();
      }
    }
  } catch (const std::exception& error) {
    std::cerr << "screen_demo: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
