// tarnix-sample: makes the sample edition (tables, library, settings) in a folder.
#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "sample/sample_edition.h"

namespace {

constexpr const char* kUsage =
    "usage: tarnix-sample --out DIR [--seed N] [--products N] [--no-library] [--library]\n"
    "  Makes the sample edition in DIR: TARNIX.DBF/.DBT, DBTYPES.DBF, LIBRARY/ (one ZIP per\n"
    "  product in the library), DEFAULTS.MEM, README, UNZIP.EXE and demo.env.\n"
    "  --products  number of products (default 300); above 2000 the library is left out\n"
    "              unless --library is given\n"
    "  --seed      the same seed makes the same edition (default 1)\n";

struct Arguments {
  std::string out;
  tarnix::tools::SampleOptions options;
  // Stays empty when neither library flag is given, which lets main tell "not said" from an
  // explicit no.
  std::optional<bool> library;
};

template <typename Number>
bool parse_number(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "12x", an empty string and a value too large for the type are
  // all refused, and so is "-1" for the unsigned seed.
  return error == std::errc() && end == text.data() + text.size();
}

bool parse(int argc, char** argv, Arguments& arguments) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    // An option that lacks its value matches no branch below and ends in the final return false.
    // When an option is repeated, the last one wins.
    const bool has_value = i + 1 < argc;
    if (option == "--out" && has_value)
      arguments.out = argv[++i];
    else if (option == "--seed" && has_value) {
      if (!parse_number(argv[++i], arguments.options.seed)) return false;
    } else if (option == "--products" && has_value) {
      if (!parse_number(argv[++i], arguments.options.products) || arguments.options.products < 0)
        return false;
    } else if (option == "--no-library")
      arguments.library = false;
    else if (option == "--library")
      arguments.library = true;
    else
      return false;
  }
  return !arguments.out.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  // Help counts only as the sole argument; next to other options it is a usage error.
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!parse(argc, argv, arguments)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // An explicit flag wins over the count. Without one, 2000 products still get a library and 2001
  // do not.
  arguments.options.with_library = arguments.library.value_or(arguments.options.products <= 2000);
  // Exit status 2 means a bad command line, and 1 means that making the edition failed.
  try {
    const auto report = tarnix::tools::make_sample_edition(arguments.out, arguments.options);
    std::printf("%d products, %d types, %d library archives in %s\n", report.products, report.types,
                report.archives, arguments.out.c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tarnix-sample: %s\n", error.what());
    return 1;
  }
  return 0;
}
