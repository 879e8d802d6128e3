// The file names of a download: the one offered in the save dialog for the server's suggestion,
// the one its bytes are written under until complete. Pure, on the standard library alone (the
// server's suggestion is outside input, fuzzed in tests/fuzz).
#pragma once

#include <string>
#include <string_view>

namespace shell {

// A Content-Disposition value that asks for the body to be saved rather than shown.
bool is_attachment(std::string_view content_disposition);

// The file name offered for the server's suggestion: its last path segment, without control
// characters, with leading dots and spaces removed, at most 200 bytes (a longer one is cut in
// its stem and keeps its extension); "download" when nothing is left.
std::string offered_file_name(std::string_view suggested);

// A hidden name in the same folder for the bytes while they arrive: ".<name>.<token>.part".
std::string partial_file_name(std::string_view final_name, std::string_view token);

// "report (2).csv" for ("report.csv", 2); "archive (2)" for a name without an extension; a
// leading dot is not taken for an extension.
std::string numbered_file_name(std::string_view name, unsigned n);

}  // namespace shell
