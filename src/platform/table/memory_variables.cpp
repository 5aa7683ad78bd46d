/*
 * Keeps variables in a vector used like a stack: new entries go on the end and lookups scan from
 * the back, so a newer private entry hides an older one of the same name. The level counter stamps
 * new private entries, and ending a level drops those stamped with it. Saving encodes only the
 * visible entries, while restoring goes through set(), just as an ordinary assignment does.
 */
#include "platform/table/memory_variables.h"

#include <algorithm>
#include <cctype>

#include "platform/table/atomic_file.h"
#include "platform/table/memory_file.h"

namespace tarnix::table {

// Names alike in their first ten bytes are one variable: "customer_name" and "customer_number"
// both become "CUSTOMER_N".
std::string MemoryVariables::normalize(std::string_view name) {
  std::string result(name.substr(0, 10));
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

MemoryVariables::Entry* MemoryVariables::find(std::string_view normalized) {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->name == normalized) return &*it;
  return nullptr;
}

const MemoryVariables::Entry* MemoryVariables::find(std::string_view normalized) const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->name == normalized) return &*it;
  return nullptr;
}

void MemoryVariables::set(std::string_view name, Value value) {
  const std::string key = normalize(name);
  if (Entry* entry = find(key)) {
    entry->value = std::move(value);
    // The value is overwritten inside its entry, so pointers from find_value() stay good and
    // generation_ is left alone; the push below may move the whole vector.
    ++changes_;
    return;
  }
  ++generation_, ++changes_;
  entries_.push_back({key, std::move(value), false, level_});
}

void MemoryVariables::declare_public(std::string_view name) {
  const std::string key = normalize(name);
  if (Entry* entry = find(key)) {
    entry->is_public = true;
    // The entry found may be a private one of a deeper level: it turns public with its value kept,
    // and leave_level() then passes over it.
    entry->level = 0;
    return;
  }
  ++generation_, ++changes_;
  entries_.push_back({key, Value::logical(false), true, 0});
}

void MemoryVariables::declare_private(std::string_view name) {
  const std::string key = normalize(name);
  // Declaring again at the same level keeps the value; a public entry or one from an outer level
  // is hidden by the push instead.
  if (const Entry* entry = find(key); entry && !entry->is_public && entry->level == level_) return;
  ++generation_, ++changes_;
  entries_.push_back({key, Value::logical(false), false, level_});
}

std::optional<Value> MemoryVariables::get(std::string_view name) const {
  if (const Entry* entry = find(normalize(name))) return entry->value;
  return std::nullopt;
}

bool MemoryVariables::defined(std::string_view name) const {
  return find(normalize(name)) != nullptr;
}

const Value* MemoryVariables::find_value(std::string_view normalized) const {
  const Entry* entry = find(normalized);
  return entry ? &entry->value : nullptr;
}

bool MemoryVariables::is_public(std::string_view name) const {
  const Entry* entry = find(normalize(name));
  return entry && entry->is_public;
}

void MemoryVariables::release(std::string_view name) {
  const std::string key = normalize(name);
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (it->name == key) {
      ++generation_, ++changes_;
      // base() points one element past a reverse iterator, hence the next(). Only the newest entry
      // goes, so one it hid becomes visible again.
      entries_.erase(std::next(it).base());
      return;
    }
  }
}

void MemoryVariables::enter_level() {
  ++level_;
}

void MemoryVariables::leave_level() {
  if (level_ == 0) return;
  ++generation_, ++changes_;
  // Runs before the decrement, while level_ still names the ending level. A variable created at
  // level 1 and assigned at level 2 still carries 1 and survives.
  std::erase_if(entries_, [&](const Entry& e) { return !e.is_public && e.level >= level_; });
  --level_;
}

std::vector<MemoryVariables::Entry> MemoryVariables::visible() const {
  std::vector<Entry> result;
  for (const Entry& entry : entries_)
    if (find(entry.name) == &entry) result.push_back(entry);
  return result;
}

void MemoryVariables::save(const std::string& host_path, std::string_view mask,
                           const std::string& shown_path) const {
  write_file_atomically(host_path, encoded(mask), shown_path.empty() ? host_path : shown_path,
                        "SAVE");
}

std::string MemoryVariables::encoded(std::string_view mask) const {
  std::vector<std::pair<std::string, Value>> chosen;
  for (const Entry& entry : visible())
    if (mask_matches(mask, entry.name)) chosen.emplace_back(entry.name, entry.value);
  return encode_memory_file(chosen);
}

void MemoryVariables::restore(const std::string& host_path, const std::string& shown_path,
                              std::string_view mask) {
  for (auto& [name, value] :
       read_memory_file(host_path, shown_path.empty() ? host_path : shown_path))
    if (mask_matches(mask, name)) set(name, std::move(value));
}

bool mask_matches(std::string_view mask, std::string_view name) {
  auto fold = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
  if (mask.empty()) return name.empty();
  if (mask.front() == '*') {
    // Skip 0 lets "*" match nothing. For "*C" against "ABC", skips 0 and 1 fail and skip 2 leaves
    // "C", which matches.
    for (std::size_t skip = 0; skip <= name.size(); ++skip)
      if (mask_matches(mask.substr(1), name.substr(skip))) return true;
    return false;
  }
  if (name.empty()) return false;
  if (mask.front() != '?' && fold(mask.front()) != fold(name.front())) return false;
  return mask_matches(mask.substr(1), name.substr(1));
}

}  // namespace tarnix::table
