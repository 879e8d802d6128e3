/*
 * Opens local items through GIO. Both entry points copy the path, require it to be absolute and
 * existing, and then launch the default handler on a file URI: that of the item itself, or that of
 * its parent folder.
 */
#include "opener/local_items.h"

#include <gio/gio.h>

#include <string>

namespace shell::opener {
namespace {

Result<void> require_absolute(const std::string& path) {
  // The C functions stop at the first NUL, so a path with one inside would be checked and opened
  // as its shorter front part.
  if (path.empty() || path.find('\0') != std::string::npos || !g_path_is_absolute(path.c_str())) {
    return Error{"not an absolute path: " + path};
  }
  return ok();
}

Result<void> launch_default(GFile* file) {
  g_autofree gchar* uri = g_file_get_uri(file);
  g_autoptr(GError) error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
    return Error{std::string("cannot open ") + uri + ": " + error->message};
  }
  return ok();
}

}  // namespace

Result<void> open_path(std::string_view path) {
  // A string_view need not end in a NUL, which the GLib calls rely on, hence the copy.
  std::string p(path);
  if (auto checked = require_absolute(p); !checked) return checked;
  g_autoptr(GFile) file = g_file_new_for_path(p.c_str());
  if (!g_file_query_exists(file, nullptr)) return Error{"no such file or folder: " + p};
  return launch_default(file);
}

// The folder is opened with the default handler of folders; which item is selected is left
// to the file manager.
Result<void> reveal_item_in_dir(std::string_view path) {
  std::string p(path);
  if (auto checked = require_absolute(p); !checked) return checked;
  g_autoptr(GFile) file = g_file_new_for_path(p.c_str());
  if (!g_file_query_exists(file, nullptr)) return Error{"no such file or folder: " + p};
  // For /home/a/x.txt this is /home/a, and a folder likewise gives the one above it. Only a root
  // has no parent, which GIO reports as null.
  g_autoptr(GFile) parent = g_file_get_parent(file);
  if (!parent) return Error{"the root folder has no containing folder"};
  return launch_default(parent);
}

}  // namespace shell::opener
