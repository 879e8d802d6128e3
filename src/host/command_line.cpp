/*
 * Recognises the two information requests and composes their answers. The functions do no output
 * themselves; the caller prints the text and picks the exit status. Names, version and scheme come
 * in through ProgramIdentity, so the wording here holds for whichever identity is passed.
 */
#include "host/command_line.h"

namespace orvane::host {

InfoRequest info_request(int argc, const char* const* argv) {
  // A count of 2 is the program's name and one argument, so "--help --version" gives none, as does
  // a bare start.
  if (argc != 2 || argv == nullptr || argv[1] == nullptr) return InfoRequest::none;
  const std::string_view arg = argv[1];
  if (arg == "--help") return InfoRequest::help;
  if (arg == "--version") return InfoRequest::version;
  return InfoRequest::none;
}

std::string help_text(const ProgramIdentity& who) {
  const std::string program(who.program);
  const std::string scheme(who.scheme);
  std::string text;
  // The scheme comes without its colon, so "://" is added here and in the example link below.
  text += "Usage: " + program + " [" + scheme + "://PAGE]\n";
  text += "       " + program + " --help | --version\n\n";
  text +=
      "Opens the " + std::string(who.product) + " web trading terminal in a window of its own.\n";
  text +=
      "Given a link as its only argument (" + scheme + "://section/item?tab=2), it opens that\n";
  text +=
      "page of the terminal. When the terminal is already open, its window comes forward (and\n";
  text +=
      "shows the link's page) and no second window starts. --help and --version count only as\n";
  text += "the only argument.\n\n";
  text += "Exit status: 0 when the window was closed (also by SIGTERM, SIGINT or SIGHUP) or the\n";
  text += "launch was handed to the open window; 1 when the program could not start.\n\n";
  text += "More in " + program + "(1).\n";
  return text;
}

std::string version_text(const ProgramIdentity& who) {
  // For this build: "orvane-trader 1.0.0 (Talvern Funded)".
  return std::string(who.program) + " " + std::string(who.version) + " (" +
         std::string(who.product) + ")\n";
}

}  // namespace orvane::host
