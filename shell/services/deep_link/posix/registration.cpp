#include "deep_link/registration.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "deep_link/posix/desktop_entry.h"
#include "deep_link/posix/registration_posix.h"
#include "user_dirs.h"

namespace shell::deep_link {
namespace {

std::string content_type(std::string_view scheme) {
  return "x-scheme-handler/" + std::string(scheme);
}

Error gerror(std::string what, const GError* error) {
  return Error{std::move(what) + ": " + (error ? error->message : "unknown error")};
}

// GIO caches the applications directories and learns of a new entry from a file monitor on its
// worker thread. When this process looked before the entry first existed, the entry appears a
// few milliseconds after it was written: wait for that, briefly. (A first start looks only
// after writing, so it never waits.)
GDesktopAppInfo* find_entry(const std::string& id) {
  constexpr auto kDeadline = std::chrono::seconds(1);
  auto end = std::chrono::steady_clock::now() + kDeadline;
  while (true) {
    if (GDesktopAppInfo* info = g_desktop_app_info_new(id.c_str())) return info;
    if (std::chrono::steady_clock::now() >= end) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// True when the file at `path` holds exactly `text`.
bool file_holds(const char* path, const std::string& text) {
  g_autofree gchar* current = nullptr;
  gsize length = 0;
  return g_file_get_contents(path, &current, &length, nullptr) && length == text.size() &&
         std::memcmp(current, text.data(), length) == 0;
}

// Whether making `id` the default handler of every scheme through GIO would leave the user's
// mimeapps.list as it is. GIO's update writes `id` as the scheme's default; when `id` already
// was the default it also drops `id` from the scheme's added and removed associations (a first
// registration appends it to the added ones). So the list is final once `id` is the default and
// in neither of those lists.
bool defaults_already_ours(const std::string& id, const std::vector<std::string>& schemes) {
  g_autofree gchar* file = g_build_filename(user_config_dir().c_str(), "mimeapps.list", nullptr);
  g_autoptr(GKeyFile) list = g_key_file_new();
  if (!g_key_file_load_from_file(list, file, G_KEY_FILE_NONE, nullptr)) return false;
  for (const auto& scheme : schemes) {
    const std::string type = content_type(scheme);
    g_autofree gchar* current =
        g_key_file_get_string(list, "Default Applications", type.c_str(), nullptr);
    if (current == nullptr || id != current) return false;
    for (const char* group : {"Added Associations", "Removed Associations"}) {
      g_auto(GStrv) ids = g_key_file_get_string_list(list, group, type.c_str(), nullptr, nullptr);
      for (gchar** p = ids; p != nullptr && *p != nullptr; ++p) {
        if (id == *p) return false;
      }
    }
  }
  return true;
}

// Whether the entry file declares every scheme and is not hidden from GIO.
bool entry_handles(GKeyFile* entry, const std::vector<std::string>& schemes) {
  if (g_key_file_get_boolean(entry, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_HIDDEN,
                             nullptr)) {
    return false;
  }
  g_auto(GStrv) types = g_key_file_get_string_list(
      entry, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_MIME_TYPE, nullptr, nullptr);
  for (const auto& scheme : schemes) {
    const std::string type = content_type(scheme);
    bool found = false;
    for (gchar** p = types; p != nullptr && *p != nullptr && !found; ++p) found = type == *p;
    if (!found) return false;
  }
  return true;
}

// An installed entry with our desktop ID (in a system data folder, as a package puts it) that
// handles every scheme: then the desktop already knows the program, and a per-user entry of the
// same ID would only shadow it.
bool installed_entry_handles(const std::string& id, const std::vector<std::string>& schemes) {
  for (const gchar* const* dir = g_get_system_data_dirs(); *dir != nullptr; ++dir) {
    g_autofree gchar* file = g_build_filename(*dir, "applications", id.c_str(), nullptr);
    g_autoptr(GKeyFile) entry = g_key_file_new();
    if (!g_key_file_load_from_file(entry, file, G_KEY_FILE_NONE, nullptr)) continue;
    // The first folder that has the ID is the one GIO uses.
    return entry_handles(entry, schemes);
  }
  return false;
}

// Whether the per-user entry at `file` is one this registration wrote (hidden, with our class
// and icon), as opposed to one the user made, say a copy of the packaged entry to edit.
bool is_own_per_user_entry(const char* file, const Registration& r) {
  g_autoptr(GKeyFile) entry = g_key_file_new();
  if (!g_key_file_load_from_file(entry, file, G_KEY_FILE_NONE, nullptr)) return false;
  g_autofree gchar* wm_class =
      g_key_file_get_string(entry, G_KEY_FILE_DESKTOP_GROUP, "StartupWMClass", nullptr);
  g_autofree gchar* icon =
      g_key_file_get_string(entry, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_ICON, nullptr);
  return g_key_file_get_boolean(entry, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_NO_DISPLAY,
                                nullptr) &&
         wm_class != nullptr && r.identifier == wm_class && icon != nullptr && r.identifier == icon;
}

}  // namespace

namespace posix {

std::string desktop_id(const Registration& r) { return r.identifier + ".desktop"; }

Result<std::string> running_executable() {
  std::string path(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n < 0) return Error{std::string("cannot read /proc/self/exe: ") + std::strerror(errno)};
  if (static_cast<std::size_t>(n) >= path.size()) return Error{"executable path too long"};
  path.resize(static_cast<std::size_t>(n));
  // The file was replaced or removed while running: an entry pointing there would not start.
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.size() >= kDeleted.size() &&
      path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0) {
    return Error{"the running executable was removed: " + path};
  }
  return path;
}

Result<void> register_schemes_for(const Registration& r, const std::string& executable,
                                  const std::string& data_home) {
  if (r.schemes.empty()) return ok();
  if (!g_utf8_validate(executable.data(), static_cast<gssize>(executable.size()), nullptr) ||
      !g_path_is_absolute(executable.c_str())) {
    return Error{"executable path is not an absolute UTF-8 path: " + executable};
  }

  g_autofree gchar* dir = g_build_filename(data_home.c_str(), "applications", nullptr);
  if (g_mkdir_with_parents(dir, 0755) != 0) {
    return Error{std::string("cannot create ") + dir + ": " + std::strerror(errno)};
  }
  std::string id = desktop_id(r);
  g_autofree gchar* file = g_build_filename(dir, id.c_str(), nullptr);
  if (installed_entry_handles(id, r.schemes)) {
    // The package's entry wins: one this registration wrote earlier (from a build tree or a
    // download) is removed, so it no longer shadows the package or outlives the copy it names.
    if (is_own_per_user_entry(file, r) && g_unlink(file) != 0 && errno != ENOENT) {
      return Error{std::string("cannot remove ") + file + ": " + std::strerror(errno)};
    }
    return ok();
  }
  std::string text = desktop_entry_text({r.product_name, executable, r.identifier, r.schemes});
  // Every start registers; mostly nothing has changed since the last one. Then writing the same
  // entry and default again would only cost the start GIO's scan of every applications folder.
  if (file_holds(file, text) && defaults_already_ours(id, r.schemes)) return ok();
  g_autoptr(GError) error = nullptr;
  if (!g_file_set_contents(file, text.c_str(), static_cast<gssize>(text.size()), &error)) {
    return gerror("cannot write the desktop entry", error);
  }

  g_autoptr(GDesktopAppInfo) info = find_entry(id);
  if (!info)
    return Error{"GIO does not list the desktop entry " + id + " (written to " + file + ")"};
  for (const auto& scheme : r.schemes) {
    if (!g_app_info_set_as_default_for_type(G_APP_INFO(info), content_type(scheme).c_str(),
                                            &error)) {
      return gerror("cannot make " + id + " the default handler of " + scheme, error);
    }
  }
  return ok();
}

}  // namespace posix

Result<void> register_schemes(const Registration& r) {
  auto executable = posix::running_executable();
  if (!executable) return executable.error();
  return posix::register_schemes_for(r, executable.value(), user_data_dir());
}

Result<void> unregister_scheme(const Registration& r, std::string_view scheme) {
  const std::string type = content_type(scheme);
  std::string id = posix::desktop_id(r);
  // The entry stays (GIO keeps knowing the ID, so registering again works at once); it just
  // stops declaring the scheme.
  g_autofree gchar* file =
      g_build_filename(user_data_dir().c_str(), "applications", id.c_str(), nullptr);
  g_autoptr(GKeyFile) entry = g_key_file_new();
  g_autoptr(GError) error = nullptr;
  if (g_key_file_load_from_file(entry, file, G_KEY_FILE_KEEP_COMMENTS, nullptr)) {
    gsize n = 0;
    g_auto(GStrv) types = g_key_file_get_string_list(entry, G_KEY_FILE_DESKTOP_GROUP,
                                                     G_KEY_FILE_DESKTOP_KEY_MIME_TYPE, &n, nullptr);
    g_autoptr(GPtrArray) kept = g_ptr_array_new();
    for (gsize i = 0; i < n; ++i) {
      if (type != types[i]) g_ptr_array_add(kept, types[i]);
    }
    if (kept->len != n) {
      if (kept->len == 0) {
        g_key_file_remove_key(entry, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_MIME_TYPE,
                              nullptr);
      } else {
        g_key_file_set_string_list(entry, G_KEY_FILE_DESKTOP_GROUP,
                                   G_KEY_FILE_DESKTOP_KEY_MIME_TYPE,
                                   reinterpret_cast<const gchar* const*>(kept->pdata), kept->len);
      }
      if (!g_key_file_save_to_file(entry, file, &error)) {
        return gerror("cannot rewrite the desktop entry", error);
      }
    }
  }
  // The default the registration recorded in mimeapps.list names our entry: clear it. Another
  // program the user chose for the scheme keeps its place.
  auto ours = is_registered(r, scheme);
  if (ours.ok() && ours.value()) g_app_info_reset_type_associations(type.c_str());
  return ok();
}

Result<bool> is_registered(const Registration& r, std::string_view scheme) {
  g_autoptr(GAppInfo) handler =
      g_app_info_get_default_for_type(content_type(scheme).c_str(), FALSE);
  if (!handler) return false;
  const char* id = g_app_info_get_id(handler);
  return id != nullptr && posix::desktop_id(r) == id;
}

}  // namespace shell::deep_link
