#pragma once
// Memory variables: a typed store with public and private scopes, saved to and restored from
// memory files.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/value.h"

namespace tarnix::table {

class MemoryVariables {
 public:
  // Names are case-insensitive and cut to 10 characters.
  static std::string normalize(std::string_view name);

  // Assigns an existing variable (keeping its scope) or creates a private one at the
  // current routine level.
  void set(std::string_view name, Value value);
  // Makes the variable public; a new one starts as .F.
  void declare_public(std::string_view name);
  // Creates a new private variable at the current level, hiding one of the same name
  // until that level ends; it starts as .F.
  void declare_private(std::string_view name);
  std::optional<Value> get(std::string_view name) const;
  bool defined(std::string_view name) const;
  bool is_public(std::string_view name) const;
  // The stored value of an already normalized name, without copying; the pointer stays valid
  // until generation() changes (a variable is created or released).
  const Value* find_value(std::string_view normalized) const;
  std::uint64_t generation() const { return generation_; }
  // Changes whenever any variable is created, assigned or released.
  std::uint64_t changes() const { return changes_; }
  void release(std::string_view name);

  // Routine levels: private variables created inside a level are released when it ends.
  void enter_level();
  void leave_level();

  // Writes every visible variable whose name matches `mask` ("*" and "?" wildcards) to a
  // memory file (written under a temporary name, then renamed). `shown_path` names the
  // file in error messages; empty means `host_path`.
  void save(const std::string& host_path, std::string_view mask,
            const std::string& shown_path = {}) const;
  // The memory file that save() writes, as bytes.
  std::string encoded(std::string_view mask) const;
  // Assigns every variable stored in the file whose name matches `mask`; the others in the
  // file are passed over. An existing one keeps its scope, a new one is private. Damaged
  // files raise "open error" before any variable changes.
  void restore(const std::string& host_path, const std::string& shown_path = {},
               std::string_view mask = "*");

  struct Entry {
    std::string name;
    Value value;
    bool is_public = false;
    int level = 0;
  };
  // The visible variables in creation order.
  std::vector<Entry> visible() const;

 private:
  Entry* find(std::string_view normalized);
  const Entry* find(std::string_view normalized) const;
  std::vector<Entry> entries_;  // newest last; a name's newest entry hides older ones
  int level_ = 0;
  std::uint64_t generation_ = 0;
  std::uint64_t changes_ = 0;
};

// True when `name` matches `mask`, where "*" matches any run and "?" any one character;
// both are compared without regard to case.
bool mask_matches(std::string_view mask, std::string_view name);

}  // namespace tarnix::table
