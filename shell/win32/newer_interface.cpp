/*
 * Remembers reported names in a function-local set, whose insert result decides whether a line
 * goes to standard error, flushed at once.
 */
#include "newer_interface.h"

#include <cstdio>
#include <set>
#include <string>

namespace shell::win32 {

void report_missing_interface(const char* name, const char* without) {
  static std::set<std::string> reported;  // the main thread's only
  if (!reported.insert(name).second) return;
  std::fprintf(stderr, "%s is not available on this WebView2 Runtime: %s\n", name, without);
  std::fflush(stderr);
}

}  // namespace shell::win32
