// tarnix: the product directory of one library edition.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("tarnix 0.1.0");
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      std::puts("Usage: tarnix [--home DIR] [/M]\n\n"
                "The product directory of one library edition.\n\n"
                "  --home DIR   the program directory that holds the edition's tables\n"
                "  /M           monochrome colours\n"
                "  --help       this text\n"
                "  --version    the program's version");
      return 0;
    }
  }
  std::fputs("tarnix: the screens are not built yet\n", stderr);
  return 1;
}
