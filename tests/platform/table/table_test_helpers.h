#pragma once
// Small tables in a temporary directory for the table engine's tests.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/table/engine.h"
#include "testkit/temp_dir.h"

namespace tarnix::table::testing {

using testkit::TempDir;

std::string read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::string& bytes);

struct Row {
  std::string name = {};
  std::string type = {};
  std::string reldate = {};  // "YYYYMMDD" or ""
  int disknum = 0;
  std::string catname = {};
  std::string descriptio = {};
  bool deleted = false;
};

// PRODUCTS.DBF/.DBT in `dir`: NAME C12, TYPE C4, RELDATE D, DISKNUM N3, CATNAME C8,
// DESCRIPTIO M, plus a logical field OK (true on even record numbers).
void write_products(const TempDir& dir, const std::vector<Row>& rows,
                    const std::string& base = "PRODUCTS");

// An engine whose files resolve inside `dir`.
FileResolver resolver_in(const TempDir& dir);

// The record numbers visited from the top to EOF.
std::vector<std::uint32_t> walk(Engine& engine);

}  // namespace tarnix::table::testing
