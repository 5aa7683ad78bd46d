#include "host/command_interpreter.h"

#include "host/command_context.h"
#include "host/console.h"
#include "host/dos.h"
#include "host/dos_path.h"
#include "host/internal_commands.h"

namespace tarnix::host {
namespace {

// FORMAT, FD and UNZIP are programs on DOS: a path before them (C:\ED\unzip) and an extension
// (FORMAT.COM) still name them. The others are internal: only the bare word.
enum class CommandKind { internal, program };

struct CommandEntry {
  std::string_view name;
  int (*run)(CommandContext&);
  CommandKind kind = CommandKind::internal;
};

// The commands carried out here; aliases are rows of their own.
constexpr CommandEntry commands[] = {
    {"DEL", del_command},
    {"ERASE", del_command},
    {"REN", ren_command},
    {"RENAME", ren_command},
    {"ECHO", echo_command},
    {"DIR", dir_command},
    {"COPY", copy_command},
    {"FORMAT", format_command, CommandKind::program},
    {"FD", fd_command, CommandKind::program},
    {"UNZIP", unzip_command, CommandKind::program},
    {"CD", cd_command},
    {"CHDIR", cd_command},
    {"MD", md_command},
    {"MKDIR", md_command},
    {"RD", rd_command},
    {"RMDIR", rd_command},
    {"TYPE", type_command},
};

const CommandEntry* find_command(std::string_view word) {
  const auto slash = word.find_last_of("\\/:");
  const bool has_path = slash != std::string_view::npos;
  std::string_view base = has_path ? word.substr(slash + 1) : word;
  if (const auto dot = base.find('.'); dot != std::string_view::npos) {
    const auto ext = base.substr(dot + 1);
    if (!equals_ignore_case(ext, "EXE") && !equals_ignore_case(ext, "COM")) return nullptr;
    base = base.substr(0, dot);
  }
  for (const auto& entry : commands) {
    if (!equals_ignore_case(entry.name, base)) continue;
    if ((has_path || base != word) && entry.kind != CommandKind::program) return nullptr;
    return &entry;
  }
  return nullptr;
}

// "ECHO." and "ECHO:" are ECHO with the punctuation as its separator; "CD\" and "CD.." are CD.
CommandLine split_attached_arguments(CommandLine line) {
  if (line.word.size() > 4 && equals_ignore_case(line.word.substr(0, 4), "ECHO") &&
      (line.word[4] == '.' || line.word[4] == ':')) {
    line.tail = line.word.substr(4) + line.tail;
    line.word = line.word.substr(0, 4);
  }
  if (line.word.size() > 2 && equals_ignore_case(line.word.substr(0, 2), "CD") &&
      (line.word[2] == '.' || line.word[2] == '\\')) {
    line.tail = ' ' + line.word.substr(2) + line.tail;
    line.word = line.word.substr(0, 2);
  }
  return line;
}

// "A:" alone selects a drive.
bool is_drive_change(const CommandLine& line) {
  return line.word.size() == 2 && line.word[1] == ':' &&
         line.tail.find_first_not_of(" \t") == std::string::npos;
}

// What the emulator's own shell carries, and the programs on its drive Z:, which it finds
// without a file in the current directory.
constexpr std::string_view emulator_commands[] = {
    "ATTRIB",   "BREAK", "CALL",  "CHOICE", "CLS",      "CONFIG", "CTTY",   "DATE", "EXIT",
    "FOR",      "GOTO",  "HELP",  "IF",     "IMGMOUNT", "INTRO",  "KEYB",   "LH",   "LOADFIX",
    "LOADHIGH", "MEM",   "MIXER", "MOUNT",  "PATH",     "PAUSE",  "PROMPT", "REM",  "RESCAN",
    "SET",      "SHIFT", "SUBST", "TIME",   "VER",      "VOL"};

// True when the emulator can start `word`: a command of its shell, a name with a path (the
// emulator looks for it), or a program file that the current directory holds.
bool emulator_can_run(const Dos& dos, std::string_view word) {
  const std::string name = to_upper_ascii(word);
  if (name.find_first_of("\\/:") != std::string::npos) return true;
  for (const std::string_view command : emulator_commands) {
    if (name == command) return true;
  }
  if (name.find('.') != std::string::npos) return !has_wildcards(name) && dos.file_exists(name);
  for (const char* extension : {".COM", ".EXE", ".BAT"}) {
    if (dos.file_exists(name + extension)) return true;
  }
  return false;
}

bool is_blank_line(std::string_view line) {
  return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

CommandInterpreter::CommandInterpreter(Dos& dos, Console& console)
    : CommandInterpreter(
          dos, console,
          Emulator(EmulatorSettings::from_environment(dos.environment()), dos.environment())) {}

CommandInterpreter::CommandInterpreter(Dos& dos, Console& console, Emulator emulator)
    : dos_(dos), console_(console), emulator_(std::move(emulator)) {}

int CommandInterpreter::run(std::string_view command_line) {
  failure_.clear();
  output_failed_ = false;
  if (is_blank_line(command_line)) return interactive();
  CommandContext context(*this, split_attached_arguments(parse_command_line(command_line)));
  if (context.command().pipe) {
    console_.write("Pipes are not supported\r\n");
    return command_status::ran;
  }
  if (is_drive_change(context.command())) {
    const char letter = to_upper_ascii(context.command().word)[0];
    if (!dos_.drive_exists(letter)) console_.write(std::string(message::invalid_drive) + "\r\n");
    dos_.setdrv(context.command().word);
    return command_status::ran;
  }
  try {
    return run_command(context, command_line);
  } catch (const DisketteError& error) {
    // A diskette that cannot be read ends the command with DOS's message, as "Fail" would.
    console_.write(error.dos_message() + "\r\n");
    errorlevel_ = 1;
    return command_status::ran;
  }
}

int CommandInterpreter::run_command(CommandContext& context, std::string_view command_line) {
  const auto* entry = find_command(context.command().word);
  if (entry == nullptr && !emulator_can_run(dos_, context.command().word)) {
    console_.write("Bad command or file name\r\n");
    return command_status::ran;
  }
  if (entry == nullptr) return run_external(command_line);
  if (!context.open()) {
    errorlevel_ = 1;
    return command_status::ran;
  }
  try {
    errorlevel_ = entry->run(context);
  } catch (const DisketteError&) {
    context.finish();  // what the command wrote before, as DOS leaves it
    throw;
  }
  output_failed_ = !context.finish();
  return context.start_status;
}

int CommandInterpreter::run_external(std::string_view line) {
  const auto host_dir = dos_.to_host(dos_.curdrv());
  if (!host_dir) {
    console_.write("DOS programs run from folder drives only\r\n");
    return command_status::ran;
  }
  const auto result = emulator_.run(*host_dir, line, console_);
  failure_ = emulator_.unavailable_reason(result.status);
  if (!failure_.empty()) console_.write(failure_ + "\r\n");
  errorlevel_ = result.errorlevel.value_or(0);
  return result.status == emulator_status::no_display ? command_status::ran : result.status;
}

int CommandInterpreter::run_product(std::string_view command_line,
                                    const ProductRunOptions& options) {
  failure_.clear();
  warning_.clear();
  const auto host_dir = dos_.to_host(dos_.curdrv());
  if (!host_dir) {
    failure_ = "Products run from folder drives only.";
    return command_status::not_found;
  }
  const auto result = emulator_.run_product(*host_dir, command_line, console_, options);
  warning_ = result.warning;
  failure_ = result.refusal.empty() ? emulator_.unavailable_reason(result.status) : result.refusal;
  errorlevel_ = result.errorlevel.value_or(0);
  return result.status;
}

int CommandInterpreter::interactive() {
  console_.write("\r\nType EXIT to return to the program.\r\n");
  for (;;) {
    const auto dir = dos_.curdir();
    console_.write("\r\n" + dos_.curdrv() + "\\" + dir + ">");
    const auto line = console_.read_line();
    if (!line) return command_status::ran;
    const auto start = line->find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    const auto word = to_upper_ascii(line->substr(start));
    if (word.rfind("EXIT", 0) == 0 && word.find_first_not_of(" \t", 4) == std::string::npos)
      return command_status::ran;
    (void)run(*line);
  }
}

}  // namespace tarnix::host
