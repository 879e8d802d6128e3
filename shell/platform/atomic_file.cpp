// The platform-neutral part of the atomic file: the names of its temporary files.
#include "atomic_file.h"

namespace shell {

bool is_stale_temporary_name(std::string_view candidate, std::string_view name) {
  if (!candidate.starts_with(name)) return false;
  std::string_view rest = candidate.substr(name.size());
  if (rest == ".tmp") return true;
  if (rest.size() != 1 + 16 + 4 || rest.front() != '.' || !rest.ends_with(".tmp")) return false;
  for (const char c : rest.substr(1, 16)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace shell
