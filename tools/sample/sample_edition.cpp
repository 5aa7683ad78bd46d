/*
 * Makes the whole edition in one folder. Each product is prepared, given an archive or a nominal
 * size, assigned a disk and written as a table row; the type table and the support files follow.
 * Small tables and those with a library run one product at a time, while large tables without one
 * are prepared in parallel batches. Rows are written in index order on both paths, because disk
 * numbers depend on the sizes that came before.
 */
#include "sample/sample_edition.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "sample/edition_files.h"
#include "sample/library_builder.h"
#include "sample/product_schema.h"
#include "sample/sample_product.h"
#include "sample/sample_types.h"
#include "tablewriter/table_writer.h"

namespace tarnix::tools {

namespace {

constexpr UpdateDate kEditionDate{1996, 3, 1};
// What one library disk may hold: a 360 KB diskette less room for the marker files.
constexpr std::uint64_t kDiskCapacity = 340000;

// Fills disks in the order given and never returns to an earlier one. Sizes 200000 and 150000
// exceed the capacity together, so the second goes to disk 2.
class DiskPacker {
 public:
  int place(std::uint64_t size) {
    // An archive larger than the capacity still gets a disk, since an empty disk accepts any size.
    // After 999 the number returns to 1, which keeps DISKNUM within its three digits.
    if (used_ > 0 && used_ + size > kDiskCapacity) disk_ = disk_ % 999 + 1, used_ = 0;
    used_ += size;
    return disk_;
  }

 private:
  int disk_ = 1;
  std::uint64_t used_ = 0;
};

// The order must match product_schema, as the values carry no field names. The views point into p,
// so p must outlive the row and stay unchanged until it is written.
std::array<std::string_view, 23> row_of(const SampleProduct& p) {
  return {p.name,     p.vendor,     p.goodaddres, p.address1, p.address2,  p.address3,
          p.country,  p.phones,     p.type,       p.price,    p.reldate,   p.adddate,
          p.filesize, p.disknum,    p.catname,    p.display,  p.joystick,  p.mouse,
          p.players,  p.descriptio, p.advert,     p.docfile,  p.runcommand};
}

// A size for products whose archive is not made (large tables for benchmarks).
std::uint64_t nominal_size(const SampleProduct& product) {
  return static_cast<std::uint64_t>(product.data_bytes) + 2400;
}

SampleProduct prepared_product(const ProductContext& context, int index, LibraryNames& names) {
  SampleProduct product = make_product(context, index);
  // The library name is made from the product name, and fill_files needs the library name, so
  // these steps cannot change places.
  product.catname = names.next(product.name, index);
  fill_files(context, index, product);
  return product;
}

// Products [first, first + count) made on several threads; library names of large tables are
// numbered, so no thread depends on another.
std::vector<SampleProduct> prepared_batch(const ProductContext& context, int first, int count) {
  std::vector<SampleProduct> batch(static_cast<std::size_t>(count));
  // hardware_concurrency may return 0 when it does not know, hence the lower bound of 1.
  const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  // Rounds up so that no product is left over: 10 products on 4 threads give a share of 3, and the
  // last thread makes one.
  const int share = (count + threads - 1) / threads;
  std::vector<std::jthread> workers;
  for (int start = 0; start < count; start += share)
    workers.emplace_back([&, start] {
      LibraryNames names(context.products);
      for (int i = start; i < std::min(count, start + share); ++i)
        batch[static_cast<std::size_t>(i)] = prepared_product(context, first + i, names);
    });
  return batch;
}

class ProductRows {
 public:
  ProductRows(TableWriter& writer, LibraryBuilder* library) : writer_(writer), library_(library) {}
  void add(SampleProduct& product, int index) {
    if (product.in_library) {
      // Without a builder the row gets an estimated size, so disks are still assigned. Size and
      // disk number must be set before row_of takes its views.
      const std::uint64_t size = library_ ? library_->add(product, index) : nominal_size(product);
      product.filesize = std::to_string(size);
      product.disknum = std::to_string(disks_.place(size));
    } else {
      // Products outside the library use no disk space and do not move the packer on.
      product.filesize = '0';
      product.disknum = '0';
    }
    const auto row = row_of(product);
    writer_.add_record(std::span<const std::string_view>(row), product.deleted);
  }

 private:
  TableWriter& writer_;
  LibraryBuilder* library_;
  DiskPacker disks_;
};

constexpr int kBatch = 1 << 15;

int write_products(TableWriter& writer, const ProductContext& context, LibraryBuilder* library) {
  ProductRows rows(writer, library);
  // Unnumbered names depend on the names already used, and archives share one staging folder, so
  // this path handles one product after another.
  if (library != nullptr || !LibraryNames::numbered(context.products)) {
    LibraryNames names(context.products);
    for (int index = 0; index < context.products; ++index) {
      SampleProduct product = prepared_product(context, index, names);
      rows.add(product, index);
    }
    return library ? library->archives() : 0;
  }
  // The next batch is made while the current one is written.
  const auto batch_at = [&](int first) {
    // The context is passed by reference, so it must outlive the task. The min shortens the last
    // batch: 70000 products make batches of 32768, 32768 and 4464.
    return std::async(std::launch::async, prepared_batch, std::cref(context), first,
                      std::min(kBatch, context.products - first));
  };
  auto pending = batch_at(0);
  for (int first = 0; first < context.products; first += kBatch) {
    auto batch = pending.get();
    // Started before the current rows are written, so making and writing overlap while at most two
    // batches are in memory.
    if (first + kBatch < context.products) pending = batch_at(first + kBatch);
    for (std::size_t i = 0; i < batch.size(); ++i) rows.add(batch[i], first + static_cast<int>(i));
  }
  return 0;
}

void write_types(const std::filesystem::path& dir) {
  TableWriter writer;
  add_type_fields(writer);
  writer.set_update_date(kEditionDate);
  for (const SampleType& type : sample_types()) writer.add_record({type.code, type.definition});
  writer.write((dir / "DBTYPES").string());
}

// Index files left from an earlier edition in the same folder would describe other data.
void remove_old_indexes(const std::filesystem::path& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (extension == ".NTX" && entry.is_regular_file()) std::filesystem::remove(entry.path());
  }
}

}  // namespace

SampleReport make_sample_edition(const std::filesystem::path& dir, const SampleOptions& options) {
  const std::filesystem::path home = std::filesystem::absolute(dir);
  std::filesystem::create_directories(home);
  // Comes before the new table is written, so a run that fails later does not leave old indexes
  // beside new data.
  remove_old_indexes(home);
  const std::filesystem::path library_folder = home / kLibraryFolder;
  std::unique_ptr<LibraryBuilder> library;
  if (options.with_library)
    library = std::make_unique<LibraryBuilder>(library_folder, options.seed);
  else
    remove_archives(library_folder);  // they would not match the new table

  TableWriter products;
  add_product_fields(products);
  products.set_update_date(kEditionDate);
  products.open((home / "TARNIX").string());
  SampleReport report;
  report.archives = write_products(products, {options.seed, options.products}, library.get());
  products.close();
  // Destroys the builder, which removes its staging folder, before the remaining files are made.
  library.reset();

  write_types(home);
  write_defaults(home);
  link_unzip(home);
  write_demo_env(home, library_folder);
  write_text_file(home / "README",
                  readme_text(options.products, static_cast<int>(sample_types().size())));
  report.products = options.products;
  report.types = static_cast<int>(sample_types().size());
  return report;
}

void make_product_table(const std::string& base_path, int products, std::uint64_t seed) {
  TableWriter writer;
  add_product_fields(writer);
  writer.set_update_date(kEditionDate);
  writer.open(base_path);
  // The null library means that no archives are made and the sizes in the rows are nominal.
  write_products(writer, {seed, products}, nullptr);
  writer.close();
}

}  // namespace tarnix::tools
