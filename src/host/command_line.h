// The two requests the program answers on its own, without a window: --help and --version.
#pragma once

#include <string>
#include <string_view>

namespace orvane::host {

enum class InfoRequest { none, help, version };

// Only the sole argument counts: anything else on the command line (a deep link, several
// arguments, an option among them) is a normal start, handed to the running window as it is. A
// link can never be read as one of these, since a link has a scheme.
InfoRequest info_request(int argc, const char* const* argv);

struct ProgramIdentity {
  std::string_view program;  // the executable's name
  std::string_view product;  // what the user knows it as
  std::string_view version;
  std::string_view scheme;  // the deep-link scheme, without ':'
};

// What is written on standard output for each request, ending in a newline.
std::string help_text(const ProgramIdentity& who);
std::string version_text(const ProgramIdentity& who);

}  // namespace orvane::host
