// A private HOME and XDG directories for one test process. GLib reads these variables once, so
// the instance must exist before anything calls GIO: create it from a namespace-scope object.
#pragma once

#include <gio/gio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

namespace testing_xdg {

class TempXdgHome {
 public:
  static const TempXdgHome& instance() {
    static const TempXdgHome home;
    return home;
  }

  std::filesystem::path root;
  std::filesystem::path data_home;    // $XDG_DATA_HOME
  std::filesystem::path config_home;  // $XDG_CONFIG_HOME

  TempXdgHome(const TempXdgHome&) = delete;
  TempXdgHome& operator=(const TempXdgHome&) = delete;

 private:
  TempXdgHome() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvane-xdg-XXXXXX").string();
    root = mkdtemp(tmpl.data());
    data_home = root / "data";
    config_home = root / "config";
    for (const char* d : {"data", "config", "cache", "runtime", "data-dirs", "config-dirs"}) {
      std::filesystem::create_directories(root / d);
    }
    std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    // Only this home's entries and associations count, not the machine's.
    setenv("XDG_DATA_DIRS", (root / "data-dirs").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root / "config-dirs").c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
  }
  ~TempXdgHome() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

// A program that records its arguments (count first, one per line) to "<path>.record".
inline void write_recorder(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << "#!/bin/sh\n"
                         "printf '%s\\n' \"$#\" \"$@\" > \"$0.record.tmp\" && "
                         "mv \"$0.record.tmp\" \"$0.record\"\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// The recorder's record, once it exists, within `deadline`.
inline std::optional<std::string> wait_for_record(const std::filesystem::path& recorder,
                                                  std::chrono::seconds deadline) {
  auto record = recorder;
  record += ".record";
  auto end = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < end) {
    if (std::filesystem::exists(record)) {
      std::ifstream in(record);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

// What `gio mime <type>` prints, run as a separate program in this environment.
inline std::string gio_mime(const std::string& type) {
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  const gchar* argv[] = {"gio", "mime", type.c_str(), nullptr};
  std::string result;
  if (g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                   nullptr, &out, &err, &status, nullptr)) {
    result = std::string(out ? out : "") + std::string(err ? err : "");
  }
  g_free(out);
  g_free(err);
  return result;
}

}  // namespace testing_xdg
