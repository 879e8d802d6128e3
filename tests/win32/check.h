// A failed expectation in a Win32 test program: printed with its place, counted, and turned into
// the exit status at the end.
#pragma once

#include <cstdio>
#include <string>

namespace win32_test {

inline int& failures() {
  static int n = 0;
  return n;
}

inline void fail(const char* file, int line, const std::string& what) {
  std::fprintf(stderr, "%s:%d: FAILED: %s\n", file, line, what.c_str());
  std::fflush(stderr);
  ++failures();
}

inline int exit_status() { return failures() == 0 ? 0 : 1; }

}  // namespace win32_test

#define WIN32_CHECK(cond, what)                                  \
  do {                                                           \
    if (!(cond)) ::win32_test::fail(__FILE__, __LINE__, (what)); \
  } while (0)
