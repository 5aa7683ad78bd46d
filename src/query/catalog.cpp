#include "query/catalog.h"

namespace tarnix::query {
namespace {

constexpr std::string_view column_fields[kColumns] = {
    "NAME",     "VENDOR",  "TYPE",   "CATNAME", "DOCFILE", "ADDRESS1",   "ADDRESS2",
    "ADDRESS3", "COUNTRY", "PHONES", "PRICE",   "DESCRIPTIO", "ADVERT"};

}  // namespace

Catalog::Catalog(const table::TableFiles& files) : table_(files) { find_fields(); }

Catalog::Catalog(std::string_view dbf, std::string_view dbt) : table_(dbf, dbt) { find_fields(); }

void Catalog::find_fields() {
  const auto field = [&](std::string_view name) -> const table::Field* {
    const int i = table_.field_index(name);
    return i < 0 ? nullptr : &table_.fields()[static_cast<std::size_t>(i)];
  };
  for (int c = 0; c < kColumns; ++c) {
    const table::Field* f = field(column_fields[c]);
    const bool memo_wanted = c >= kShortColumns;
    if (f != nullptr && (f->type == 'M') == memo_wanted && (memo_wanted || f->type == 'C')) {
      fields_[c] = f;
    }
  }
  reldate_ = field("RELDATE");
  if (reldate_ != nullptr && reldate_->type != 'D') reldate_ = nullptr;
  disknum_ = field("DISKNUM");
}

std::string_view Catalog::text(std::uint32_t recno, Column column) const {
  const table::Field* f = fields_[static_cast<int>(column)];
  if (f == nullptr) return {};
  const std::string_view raw = table_.raw(recno, *f);
  return f->type == 'M' ? table::trim_right(table_.memo_text(raw)) : table::trim_right(raw);
}

int Catalog::year(std::uint32_t recno) const {
  if (reldate_ == nullptr) return 0;
  const std::string_view raw = table_.raw(recno, *reldate_);
  int year = 0;
  for (std::size_t i = 0; i < 4 && i < raw.size(); ++i) {
    if (raw[i] < '0' || raw[i] > '9') return 0;
    year = year * 10 + (raw[i] - '0');
  }
  return year;
}

int Catalog::disk(std::uint32_t recno) const {
  if (disknum_ == nullptr) return -1;
  const double value = table::parse_number(table_.raw(recno, *disknum_));
  return value >= 0 && value < 1e6 ? static_cast<int>(value) : -1;
}

}  // namespace tarnix::query
