// The file name offered in the save dialog for a server's suggestion, under arbitrary
// suggestions. Aborts when a name could leave the chosen folder, hide itself, carry control
// characters or grow without bound, not only on crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "download_names.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void check_plain_name(const std::string& name, std::size_t max_bytes) {
  check(!name.empty() && name.size() <= max_bytes);
  check(name != "." && name != "..");
  check(name.front() != '.' && name.front() != ' ');
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    check(c != '/' && c != '\\' && u >= 0x20 && u != 0x7F);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view suggested(reinterpret_cast<const char*>(data), size);
  const std::string name = shell::offered_file_name(suggested);
  check_plain_name(name, 200);
  check(shell::offered_file_name(name) == name);  // what it offers it would offer again
  const std::string partial = shell::partial_file_name(name, "0123abcd");
  check(partial.front() == '.' && partial.find('/') == std::string::npos);
  check_plain_name(shell::numbered_file_name(name, 2), 204);
  (void)shell::is_attachment(suggested);
  return 0;
}
