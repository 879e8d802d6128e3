// Local items opened through GIO for real: a recording program is the default handler of
// text files and folders in a private XDG home.
#include "opener/local_items.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_xdg_home.h"

namespace {

namespace fs = std::filesystem;
using testing_xdg::TempXdgHome;

const TempXdgHome& xdg = TempXdgHome::instance();

std::string uri_of(const fs::path& p) {
  g_autoptr(GFile) file = g_file_new_for_path(p.c_str());
  g_autofree gchar* uri = g_file_get_uri(file);
  return uri;
}

// Writes "<name>.desktop" running a recorder for `type`. All entries are written before GIO
// first looks, so this process's GIO sees them at once.
fs::path write_recorder_entry(const std::string& name, const std::string& type) {
  fs::path recorder = xdg.root / "bin" / name;
  testing_xdg::write_recorder(recorder);
  fs::path apps = xdg.data_home / "applications";
  fs::create_directories(apps);
  std::ofstream(apps / (name + ".desktop"))
      << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << recorder.string()
      << " %u\nMimeType=" << type << ";\n";
  return recorder;
}

void make_default(const std::string& name, const std::string& type) {
  g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new((name + ".desktop").c_str());
  ASSERT_NE(info, nullptr) << name;
  ASSERT_TRUE(g_app_info_set_as_default_for_type(G_APP_INFO(info), type.c_str(), nullptr));
}

// GIO hands a local file to a program as its path or as its file: URI.
bool names(const std::string& record, const fs::path& p) {
  return record == "1\n" + p.string() + "\n" || record == "1\n" + uri_of(p) + "\n";
}

TEST(LocalItems, OpenPathAndRevealUseTheDefaultHandlers) {
  fs::path docs = xdg.root / "docs dir";
  fs::create_directories(docs);
  fs::path note = docs / "note.txt";
  std::ofstream(note) << "plain text\n";
  fs::path text_recorder = write_recorder_entry("text-recorder", "text/plain");
  fs::path folder_recorder = write_recorder_entry("folder-recorder", "inode/directory");
  make_default("text-recorder", "text/plain");
  make_default("folder-recorder", "inode/directory");

  auto opened = shell::opener::open_path(note.string());
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  auto record = testing_xdg::wait_for_record(text_recorder, std::chrono::seconds(10));
  ASSERT_TRUE(record);
  EXPECT_TRUE(names(*record, note)) << *record;

  auto revealed = shell::opener::reveal_item_in_dir(note.string());
  ASSERT_TRUE(revealed.ok()) << revealed.error().message;
  record = testing_xdg::wait_for_record(folder_recorder, std::chrono::seconds(10));
  ASSERT_TRUE(record);
  EXPECT_TRUE(names(*record, docs)) << *record;
}

TEST(LocalItems, RefusesRelativeAndMissingPaths) {
  const std::string missing = (xdg.root / "no such file").string();
  for (const std::string& path :
       {std::string("note.txt"), std::string(""), missing, std::string("/tmp/a\0b", 8)}) {
    EXPECT_FALSE(shell::opener::open_path(path).ok()) << path;
    EXPECT_FALSE(shell::opener::reveal_item_in_dir(path).ok()) << path;
  }
}

}  // namespace
