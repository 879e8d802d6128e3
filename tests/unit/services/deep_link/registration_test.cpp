// Real registrations in a private XDG home, checked the way the desktop sees them: through
// `gio mime` in another process and by GIO launching the registered entry.
#include "deep_link/registration.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "deep_link/posix/registration_posix.h"
#include "support/temp_xdg_home.h"

namespace {

namespace fs = std::filesystem;
using namespace shell::deep_link;
using testing_xdg::TempXdgHome;

// Before main: GLib must see the private home from its first call on.
const TempXdgHome& xdg = TempXdgHome::instance();

const Registration funded{"com.talvernfunded.terminal", "Talvern Funded", {"talvernfunded"}};

std::string default_line(const std::string& gio_output) {
  return gio_output.substr(0, gio_output.find('\n'));
}

TEST(SchemeRegistration, MakesTheRunningExecutableTheDefaultHandler) {
  auto done = register_schemes(funded);
  ASSERT_TRUE(done.ok()) << done.error().message;

  fs::path entry = xdg.data_home / "applications" / "com.talvernfunded.terminal.desktop";
  ASSERT_TRUE(fs::exists(entry));
  g_autoptr(GKeyFile) file = g_key_file_new();
  ASSERT_TRUE(g_key_file_load_from_file(file, entry.c_str(), G_KEY_FILE_NONE, nullptr));
  g_autofree gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
  g_autofree gchar* mime = g_key_file_get_string(file, "Desktop Entry", "MimeType", nullptr);
  ASSERT_NE(exec, nullptr);
  EXPECT_EQ(std::string(exec), fs::read_symlink("/proc/self/exe").string() + " %u");
  EXPECT_STREQ(mime, "x-scheme-handler/talvernfunded;");

  std::string out = testing_xdg::gio_mime("x-scheme-handler/talvernfunded");
  EXPECT_NE(default_line(out).find("Default application"), std::string::npos) << out;
  EXPECT_NE(default_line(out).find(": com.talvernfunded.terminal.desktop"), std::string::npos)
      << out;

  auto registered = is_registered(funded, "talvernfunded");
  ASSERT_TRUE(registered.ok());
  EXPECT_TRUE(registered.value());

  // Registering again (every start does) changes nothing.
  ASSERT_TRUE(register_schemes(funded).ok());
  EXPECT_NE(default_line(testing_xdg::gio_mime("x-scheme-handler/talvernfunded"))
                .find(": com.talvernfunded.terminal.desktop"),
            std::string::npos);
}

// GIO in this process sees a changed desktop entry once its file monitor has told it.
bool registered_within_deadline(bool want) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    auto registered = is_registered(funded, "talvernfunded");
    if (registered.ok() && registered.value() == want) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

TEST(SchemeRegistration, UnregisterRemovesTheDefaultAndRegisterRestoresIt) {
  Registration two = funded;
  two.schemes.push_back("talvernfunded-beta");
  ASSERT_TRUE(register_schemes(two).ok());
  ASSERT_TRUE(unregister_scheme(two, "talvernfunded").ok());
  std::string out = testing_xdg::gio_mime("x-scheme-handler/talvernfunded");
  EXPECT_EQ(out.find("com.talvernfunded.terminal.desktop"), std::string::npos) << out;
  EXPECT_TRUE(registered_within_deadline(false));
  // The other scheme is still ours.
  out = testing_xdg::gio_mime("x-scheme-handler/talvernfunded-beta");
  EXPECT_NE(default_line(out).find(": com.talvernfunded.terminal.desktop"), std::string::npos)
      << out;
  // Unregistering what is not registered is no error.
  EXPECT_TRUE(unregister_scheme(two, "talvernfunded").ok());

  ASSERT_TRUE(register_schemes(two).ok());
  out = testing_xdg::gio_mime("x-scheme-handler/talvernfunded");
  EXPECT_NE(default_line(out).find(": com.talvernfunded.terminal.desktop"), std::string::npos)
      << out;
  EXPECT_TRUE(registered_within_deadline(true));
}

TEST(SchemeRegistration, ExecQuotingSurvivesALaunchFromAnAwkwardPath) {
  // No '%': GIO checks that the program exists before it expands field codes, so it would look
  // for the "%%" of a correctly written entry and ignore the entry.
  fs::path dir = xdg.root / "we ird \"dir\" 'q' $HOME `x` \\ ;&|<>~*?#()";
  fs::path recorder = dir / "run me";
  testing_xdg::write_recorder(recorder);
  Registration awkward{"org.example.awkward", "Awkward", {"awkwardtest"}};
  auto done = posix::register_schemes_for(awkward, recorder.string(), xdg.data_home.string());
  ASSERT_TRUE(done.ok()) << done.error().message;

  g_autoptr(GError) error = nullptr;
  ASSERT_TRUE(
      g_app_info_launch_default_for_uri("awkwardtest://section/item?tab=2", nullptr, &error))
      << (error ? error->message : "");
  auto record = testing_xdg::wait_for_record(recorder, std::chrono::seconds(10));
  ASSERT_TRUE(record) << "the registered entry did not start the program";
  EXPECT_EQ(*record, "1\nawkwardtest://section/item?tab=2\n");
}

// The read-only directory as this user cannot write it: mode bits stop an ordinary user; root
// needs a read-only mount, made in a mount namespace of this thread only.
class ReadOnlyDirectory {
 public:
  explicit ReadOnlyDirectory(const fs::path& dir) : dir_(dir) {
    if (geteuid() != 0) {
      fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
      ok_ = true;
      return;
    }
    ok_ = unshare(CLONE_NEWNS) == 0 &&
          mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
          mount(dir_.c_str(), dir_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    mounted_ = ok_;
    ok_ = ok_ &&
          mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  ~ReadOnlyDirectory() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
    if (geteuid() != 0) fs::permissions(dir_, fs::perms::owner_all);
  }
  bool ok() const { return ok_; }

 private:
  fs::path dir_;
  bool ok_ = false;
  bool mounted_ = false;
};

TEST(SchemeRegistration, AnUnwritableDataDirectoryIsReportedAsAnError) {
  // The user's data directory exists but cannot be written.
  fs::remove(xdg.data_home / "applications" / "com.talvernfunded.terminal.desktop");
  ReadOnlyDirectory read_only(xdg.data_home);
  if (!read_only.ok())
    GTEST_SKIP() << "root without mount rights: cannot make a read-only directory";
  auto done = register_schemes(funded);
  ASSERT_FALSE(done.ok());
  EXPECT_NE(done.error().message.find(xdg.data_home.string()), std::string::npos)
      << done.error().message;
  EXPECT_FALSE(fs::exists(xdg.data_home / "applications" / "com.talvernfunded.terminal.desktop"));
}

TEST(SchemeRegistration, AnEntryThatCannotBeWrittenIsReportedAsAnError) {
  const struct {
    const char* what;
    void (*prepare)(const fs::path& data_home);
  } cases[] = {
      {"applications is a file",
       [](const fs::path& d) { std::ofstream(d / "applications") << "not a directory"; }},
      {"the entry's name is taken by a directory",
       [](const fs::path& d) {
         fs::create_directories(d / "applications" / "com.talvernfunded.terminal.desktop");
       }},
      {"read-only applications directory",
       [](const fs::path& d) { fs::create_directories(d / "applications"); }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path data_home = xdg.root / ("unwritable-" + std::to_string(n++));
    fs::create_directories(data_home);
    c.prepare(data_home);
    std::optional<ReadOnlyDirectory> read_only;
    if (std::string(c.what).starts_with("read-only")) {
      read_only.emplace(data_home / "applications");
      if (!read_only->ok()) continue;  // root without mount rights; the case above reports it
    }
    auto done = posix::register_schemes_for(funded, "/opt/orvane-trader", data_home.string());
    ASSERT_FALSE(done.ok());
    EXPECT_FALSE(done.error().message.empty());
  }
}

TEST(SchemeRegistration, RefusesAnExecutablePathTheEntryCannotHold) {
  fs::path data_home = xdg.root / "refused";
  for (const char* path : {"relative/orvane-trader", "/opt/\xff\xfe/orvane-trader"}) {
    auto done = posix::register_schemes_for(funded, path, data_home.string());
    EXPECT_FALSE(done.ok()) << path;
  }
  EXPECT_FALSE(fs::exists(data_home / "applications"));
}

// An installed entry of the same ID (as the package puts in /usr/share/applications) in the
// system data folders, removed again when the test ends.
class InstalledEntry {
 public:
  explicit InstalledEntry(const std::string& mime_type) {
    fs::create_directories(path_.parent_path());
    // GIO ignores an entry whose program does not exist: this test program stands in.
    std::ofstream(path_) << "[Desktop Entry]\nType=Application\nName=Talvern Funded\nExec="
                         << fs::read_symlink("/proc/self/exe").string()
                         << " %u\nIcon=com.talvernfunded.terminal\nMimeType=" << mime_type
                         << "\nStartupWMClass=com.talvernfunded.terminal\n";
  }
  ~InstalledEntry() { fs::remove(path_); }

 private:
  fs::path path_ = xdg.root / "data-dirs" / "applications" / "com.talvernfunded.terminal.desktop";
};

TEST(SchemeRegistration, AnInstalledEntryForTheSchemeIsNeverShadowed) {
  const fs::path dir = xdg.data_home / "applications";
  const fs::path own = dir / "com.talvernfunded.terminal.desktop";
  const std::string exe = fs::read_symlink("/proc/self/exe").string();

  // A client run before the package came (a build tree, a download) left its hidden entry.
  ASSERT_TRUE(posix::register_schemes_for(funded, exe, xdg.data_home.string()).ok());
  ASSERT_TRUE(fs::exists(own));
  {
    InstalledEntry installed("x-scheme-handler/talvernfunded;");
    ASSERT_TRUE(posix::register_schemes_for(funded, exe, xdg.data_home.string()).ok());
    EXPECT_FALSE(fs::exists(own)) << "the per-user entry still shadows the package's";
    EXPECT_NE(default_line(testing_xdg::gio_mime("x-scheme-handler/talvernfunded"))
                  .find(": com.talvernfunded.terminal.desktop"),
              std::string::npos);
    EXPECT_TRUE(registered_within_deadline(true));

    // An entry the user made with that ID (a copy of the packaged one, shown in menus) stays.
    const std::string users = "[Desktop Entry]\nType=Application\nName=Mine\nExec=/bin/true\n";
    std::ofstream(own) << users;
    ASSERT_TRUE(posix::register_schemes_for(funded, exe, xdg.data_home.string()).ok());
    std::ifstream in(own);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), users);
    fs::remove(own);
  }
  {
    // An installed entry that does not handle the scheme is no reason to stay away.
    InstalledEntry other("x-scheme-handler/other;");
    ASSERT_TRUE(posix::register_schemes_for(funded, exe, xdg.data_home.string()).ok());
    EXPECT_TRUE(fs::exists(own));
  }
}

}  // namespace
