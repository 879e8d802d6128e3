// What a download may do: when one may start, the name offered in the save dialog, the name its
// bytes are written under until complete. Pure.
#pragma once

#include <string>
#include <string_view>

namespace shell {

struct DownloadRequest {
  bool main_frame = false;        // the response is the main frame's own document
  bool page_allowed = false;      // the frame's URL passed the navigation hook
  bool fresh_user_input = false;  // the user acted on the page just before, and that act is unspent
};

// Only the brand page's own frame, right after the user acted, may start one.
bool download_may_start(const DownloadRequest& request);

// A download that the page started without a response to decide on (a link with the download
// attribute, a blob: export): whether it comes from the page's own origin. The engine honours
// the attribute only for the linking document's origin, so this stands for "the page's own
// frame"; an http(s) or blob: URL of the page's origin is, anything else (data:, another
// origin's) is not.
bool same_origin_as_page(std::string_view download_uri, std::string_view page_uri);

// A Content-Disposition value that asks for the body to be saved rather than shown.
bool is_attachment(std::string_view content_disposition);

// The file name offered for the server's suggestion: its last path segment, without control
// characters, with leading dots and spaces removed; "download" when nothing is left.
std::string offered_file_name(std::string_view suggested);

// A hidden name in the same folder for the bytes while they arrive: ".<name>.<token>.part".
std::string partial_file_name(std::string_view final_name, std::string_view token);

// "report (2).csv" for ("report.csv", 2); "archive (2)" for a name without an extension; a
// leading dot is not taken for an extension.
std::string numbered_file_name(std::string_view name, unsigned n);

}  // namespace shell
