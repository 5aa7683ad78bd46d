#pragma once
// The one error type that platform operations raise. The run-time error handlers of the
// program catch it, report it on row 0 and end the program or offer a retry.
#include <stdexcept>
#include <string>

namespace tarnix {

enum class ErrorKind {
  Expression,  // "type mismatch", "zero divide", "expression error", "subscript range"
  Undefined,   // "undefined identifier", "missing EXTERNAL", "not an array"
  Misc,        // "RUN error", operations that do not take exactly one operand
  Open,        // "open error"
  Database,    // "database required", "index file corrupted", "zero length index key", ...
  Print,       // printer not ready
};

struct RuntimeError : std::runtime_error {
  RuntimeError(ErrorKind kind_, std::string description_, std::string operation_ = {},
               std::string operand_ = {}, int os_error_ = 0)
      : std::runtime_error(description_),
        kind(kind_),
        description(std::move(description_)),
        operation(std::move(operation_)),
        operand(std::move(operand_)),
        os_error(os_error_) {}

  ErrorKind kind;
  std::string description;  // the handler's description text, e.g. "open error"
  std::string operation;    // the failed operation, e.g. "USE", "SET INDEX"
  std::string operand;      // the file path tried (open errors) or the undefined name
  int os_error = 0;         // the operating system's error number of a failed open (2: not found)
};

}  // namespace tarnix
