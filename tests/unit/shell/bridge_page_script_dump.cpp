// Prints the page bridge's scripts as a backend installs them, for the script test under node:
// `gtk` the bridge world's script, a line "//--", and the page's; `win32` the page's.
#include <cstdio>
#include <cstring>
#include <string>

#include "bridge_page.h"
#include "gtk/bridge_scripts.h"
#include "win32/bridge_scripts.h"

int main(int argc, char** argv) {
  const bool global_api = argc > 2 && std::strcmp(argv[2], "global") == 0;
  if (argc > 1 && std::strcmp(argv[1], "gtk") == 0) {
    std::printf(
        "%s\n//--\n%s", shell::gtk::kBridgeWorldScript,
        shell::bridge_page_script({.guard = "", .wiring = shell::gtk::kPageTransport}, global_api)
            .c_str());
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "win32") == 0) {
    std::printf("%s", shell::bridge_page_script({.guard = shell::win32::kPageGuard,
                                                 .wiring = shell::win32::kPageTransport},
                                                global_api)
                          .c_str());
    return 0;
  }
  std::fprintf(stderr, "usage: bridge_page_script_dump gtk|win32 [global]\n");
  return 2;
}
