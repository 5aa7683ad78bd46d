#pragma once
// Where the command interpreter writes its output and reads typed lines: the program's own
// text screen at the cursor (ScreenConsole), or a recording one in tests.
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace tarnix::screen {
class Screen;
}

namespace tarnix::host {

class Console {
 public:
  virtual ~Console() = default;
  // DOS console bytes (CR, LF, BS, BEL, tab act).
  virtual void write(std::string_view bytes) = 0;
  // One typed line without its line end; nullopt when there is no more input.
  virtual std::optional<std::string> read_line() = 0;
  // Waits for one key ("Press any key to continue . . ."); false when input has ended.
  virtual bool wait_key() = 0;
  // Hands the terminal to a child program and takes it back.
  virtual void hand_over() {}
  virtual void take_back() {}
};

// The program's screen: output through Screen::console_write, lines typed with echo,
// Backspace and Enter; Esc abandons the line being typed.
class ScreenConsole final : public Console {
 public:
  explicit ScreenConsole(screen::Screen& screen) : screen_(screen) {}
  void write(std::string_view bytes) override;
  std::optional<std::string> read_line() override;
  bool wait_key() override;
  void hand_over() override;
  void take_back() override;

 private:
  screen::Screen& screen_;
};

// For tests: keeps the output, takes lines from a queue.
class RecordingConsole final : public Console {
 public:
  std::string output;
  std::deque<std::string> lines;
  int keys = 0;  // wait_key() presses available
  int handed_over = 0;

  void write(std::string_view bytes) override { output.append(bytes); }
  std::optional<std::string> read_line() override;
  bool wait_key() override;
  void hand_over() override { ++handed_over; }
};

}  // namespace tarnix::host
