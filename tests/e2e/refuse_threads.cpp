// Loaded into the program under test with LD_PRELOAD: every thread start is refused as the
// system refuses it at a process limit or when memory is short. Each refusal appends a line to
// the file named by TARNIX_REFUSED_THREADS, so a test can tell that threads were asked for.
#include <pthread.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern "C" int pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) {
  if (const char* log = std::getenv("TARNIX_REFUSED_THREADS")) {
    if (std::FILE* out = std::fopen(log, "a")) {
      std::fputs("refused\n", out);
      std::fclose(out);
    }
  }
  return EAGAIN;
}
