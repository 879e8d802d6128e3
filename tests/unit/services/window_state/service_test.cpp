// The window-state service against the shell's real application state and a scripted window:
// what it applies at creation, what it follows, what it writes at exit, and its commands.
#include "window_state/window_state_service.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app_state.h"
#include "support/call_command.h"
#include "support/scripted_window.h"
#include "window_state/state_file.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using window_state::parse_state_file;
using window_state::serialize_state_file;
using window_state::WindowStateService;
using window_state::WindowStateSettings;

using testing_windows::ScriptedWindow;

// As the main window is created: asked to open maximized, 1440 x 900 when restored, placed by
// the system. Not mapped yet, it reports no maximized state (as GTK does): only the request.
WindowGeometry created_maximized() {
  WindowGeometry g;
  g.position = {0, 0};
  g.inner_size = g.normal_inner_size = {1440, 900};
  g.maximized = false;
  return g;
}

WindowGeometry normal(double x, double y, double w, double h) {
  WindowGeometry g;
  g.position = g.normal_position = {x, y};
  g.inner_size = g.normal_inner_size = {w, h};
  return g;
}

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh root has no config folders yet. The temporary stream closes at the end of its statement,
// so the text is in the file before the caller goes on.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Each test gets its own configuration root and application state. The root has to be set before
// service.start; a test that needs saved state writes the file before start too, then creates
// windows, feeds them events and calls on_exit.
class WindowStateServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "wss-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    // The service's folder under the configuration root carries this name; file() spells it out
    // again, so both have to change together.
    state_->config.identifier = "com.talvernfunded.terminal";
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path file() const { return root_ / "config/com.talvernfunded.terminal/.window-state.json"; }

  // The geometry is set and the window registered before the service hears of it, since
  // on_window_created applies the saved state at once. What the service did is then in `calls`;
  // windows_ keeps the object alive after a close.
  std::shared_ptr<ScriptedWindow> create(WindowStateService& service, const std::string& label,
                                         WindowGeometry g) {
    auto w = std::make_shared<ScriptedWindow>(label);
    w->g = g;
    windows_.push_back(w);
    state_->add_window(w);
    service.on_window_created(app_, Window(w));
    return w;
  }

  Result<nlohmann::json> call(WindowStateService& service, const std::string& name,
                              const std::shared_ptr<ScriptedWindow>& asking,
                              const nlohmann::json& args = nullptr) {
    return testing_commands::call_command(service, app_, name, args, Window(asking));
  }

  fs::path root_;
  std::shared_ptr<AppState> state_ = std::make_shared<AppState>();
  // Initialised from state_, so it must stay declared after it: members are built in declaration
  // order.
  AppHandle app_ = state_->handle();
  std::vector<std::shared_ptr<ScriptedWindow>> windows_;
};

TEST_F(WindowStateServiceTest, FirstRunWritesWhatTheUserLeft) {
  WindowStateService service;
  ASSERT_TRUE(service.start(app_).ok());
  EXPECT_EQ(service.file(), file());
  auto main = create(service, "main", created_maximized());
  EXPECT_TRUE(main->calls.empty());  // nothing saved: the window keeps its options
  EXPECT_FALSE(fs::exists(file()));

  // The last geometry wins: 1500x950 at 250,120. prev_x and prev_y hold 250 and 120 as well, not
  // the 200 and 100 of the event before.
  main->user_sets(normal(200, 100, 1440, 900), WindowEventKind::state_changed);
  main->user_sets(normal(250, 120, 1500, 950), WindowEventKind::resized);
  service.on_exit(app_);
  EXPECT_EQ(read(file()), R"({
  "main": {
    "width": 1500,
    "height": 950,
    "x": 250,
    "y": 120,
    "prev_x": 250,
    "prev_y": 120,
    "maximized": false,
    "visible": true,
    "decorated": true,
    "fullscreen": false
  }
}
)");
}

TEST_F(WindowStateServiceTest, AMaximizedWindowIsRestoredWithItsNormalBounds) {
  write(file(),
        serialize_state_file({{"main", {1200, 800, 100, 50, 0, 0, true, true, true, false}}}));
  WindowStateService service;
  ASSERT_TRUE(service.start(app_).ok());
  auto main = create(service, "main", created_maximized());
  // The normal bounds are applied to the un-maximized window and `maximize` follows, so that
  // un-maximizing later can return to 1200x800 at 100,50.
  EXPECT_EQ(main->calls,
            (std::vector<std::string>{"decorated", "unfullscreen", "unmaximize", "size 1200x800",
                                      "move 100,50", "maximize", "show"}));

  // Maximized on the monitor, the window reports its normal bounds separately.
  WindowGeometry maximized = main->g;
  // The copy keeps its normal bounds; only the bounds on screen change. Saving those would put
  // 1920x1003 at 0,0 in the file and lose the size to return to. Instead the entry comes out equal
  // to the one read at the start.
  maximized.position = {0, 0};
  maximized.inner_size = {1920, 1003};
  main->user_sets(maximized, WindowEventKind::resized);
  service.on_exit(app_);
  EXPECT_EQ(
      parse_state_file(read(file())),
      (window_state::WindowStates{{"main", {1200, 800, 100, 50, 0, 0, true, true, true, false}}}));
}

TEST_F(WindowStateServiceTest, RestoreIsSoundOnAnotherSetOfMonitors) {
  // Saved on a monitor that is gone, smaller than the window may be, not maximized.
  write(file(), serialize_state_file(
                    {{"main", {800, 500, 2400, 300, 2400, 300, false, true, true, false}}}));
  WindowStateService service;
  ASSERT_TRUE(service.start(app_).ok());
  auto main = create(service, "main", created_maximized());
  // x = 2400 is on none of the scripted monitors, so there is no move and the system places the
  // window. The size goes from 800x500 up to 1000x640, and as maximized was saved as false, no
  // `maximize` follows.
  EXPECT_EQ(main->calls, (std::vector<std::string>{"decorated", "unfullscreen", "unmaximize",
                                                   "size 1000x640", "show"}));
}

TEST_F(WindowStateServiceTest, WithoutPositionsTheSavedOneIsNeitherAppliedNorLost) {
  write(file(),
        serialize_state_file({{"main", {1200, 800, 100, 50, 0, 0, true, true, true, false}}}));
  WindowStateService service;
  ASSERT_TRUE(service.start(app_).ok());
  WindowGeometry unplaced = created_maximized();
  unplaced.position_known = false;
  auto main = create(service, "main", unplaced);
  EXPECT_EQ(main->calls, (std::vector<std::string>{"decorated", "unfullscreen", "unmaximize",
                                                   "size 1200x800", "maximize", "show"}));
  // The user un-maximizes and resizes; the system still says 0,0.
  WindowGeometry resized = normal(0, 0, 1300, 850);
  // With position_known false, 0,0 says nothing about where the window is. The size and the
  // maximized flag are taken from the window, while 100,50 stays from the file for a system that
  // does report positions.
  resized.position_known = false;
  main->user_sets(resized, WindowEventKind::resized);
  service.on_exit(app_);
  EXPECT_EQ(
      parse_state_file(read(file())),
      (window_state::WindowStates{{"main", {1300, 850, 100, 50, 0, 0, false, true, true, false}}}));
}

TEST_F(WindowStateServiceTest, AMalformedFileIsNoStateAndIsReplacedAtExit) {
  // The last text is valid JSON whose one entry lacks members: it parses to no entries rather than
  // to no value, and has the same outcome.
  for (const std::string bad : {"{not json", "", "[1,2]", "{\"main\": {\"width\": 1}}"}) {
    SCOPED_TRACE(bad);
    write(file(), bad);
    WindowStateService service;
    ASSERT_TRUE(service.start(app_).ok());
    auto main = create(service, "main", created_maximized());
    EXPECT_TRUE(main->calls.empty());
    EXPECT_EQ(read(file()), bad);  // untouched until the exit
    service.on_exit(app_);
    const auto written = parse_state_file(read(file()));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->count("main"), 1u);
    // The application state outlives each round, so this window goes before another "main" is
    // created.
    state_->window_destroyed(main.get());
  }
}

TEST_F(WindowStateServiceTest, TheExitKeepsOtherEntriesAndTheLastStateOfClosedWindows) {
  const window_state::WindowState other{640, 480, 5, 5, 5, 5, false, false, true, false};
  write(file(), serialize_state_file({{"other", other}}));
  WindowStateService service;
  ASSERT_TRUE(service.start(app_).ok());
  auto main = create(service, "main", normal(10, 20, 1100, 700));
  main->user_sets(normal(30, 40, 1150, 720), WindowEventKind::moved);
  // The window is gone by on_exit, so its entry has to come from what the service kept from the
  // move event. "other" has no window in this run and is carried over from the file.
  main->close_by_user();  // closed before the exit steps run
  service.on_exit(app_);
  EXPECT_EQ(
      parse_state_file(read(file())),
      (window_state::WindowStates{{"main", {1150, 720, 30, 40, 30, 40, false, true, true, false}},
                                  {"other", other}}));
}

TEST_F(WindowStateServiceTest, OnlyTheExitAndTheSaveCommandWrite) {
  WindowStateService service;
  ASSERT_TRUE(service.start(app_).ok());
  auto main = create(service, "main", normal(10, 20, 1100, 700));
  main->user_sets(normal(30, 40, 1150, 720), WindowEventKind::moved);
  // A fatal start-up ends the process here, without the exit steps: nothing was written.
  EXPECT_FALSE(fs::exists(file()));

  // The save command writes the followed state, 30,40 after the move, without waiting for the
  // exit.
  auto saved = call(service, "window-state:save-window-state", main);
  ASSERT_TRUE(saved.ok()) << saved.error().message;
  EXPECT_EQ(parse_state_file(read(file()))->at("main").x, 30);
}

TEST_F(WindowStateServiceTest, Commands) {
  write(file(),
        serialize_state_file({{"main", {1200, 800, 100, 50, 100, 50, false, true, true, false}}}));
  WindowStateService service;
  ASSERT_TRUE(service.start(app_).ok());
  auto main = create(service, "main", normal(10, 20, 1100, 700));
  // Creation already applied the saved state; without clearing, those calls would be mixed with
  // the command's.
  main->calls.clear();
  main->user_sets(normal(300, 200, 1300, 900), WindowEventKind::moved);

  const auto name = call(service, "window-state:filename", main);
  ASSERT_TRUE(name.ok());
  EXPECT_EQ(name.value(), ".window-state.json");

  // The command goes back to the entry read from the file, 1200x800 at 100,50, not to the 1300x900
  // the user has just set.
  ASSERT_TRUE(call(service, "window-state:restore-state", main).ok());
  EXPECT_EQ(main->calls, (std::vector<std::string>{"decorated", "unfullscreen", "unmaximize",
                                                   "size 1200x800", "move 100,50", "show"}));
  EXPECT_TRUE(call(service, "window-state:restore-state", main, {{"label", "main"}}).ok());
  // A label that names nothing known and one that is not a string are errors; neither falls back
  // to the asking window.
  EXPECT_FALSE(call(service, "window-state:restore-state", main, {{"label", "nothing"}}).ok());
  EXPECT_FALSE(call(service, "window-state:restore-state", main, {{"label", 7}}).ok());
}

TEST_F(WindowStateServiceTest, SettingsLeaveWindowsAlone) {
  const window_state::WindowState saved{1200, 800, 100, 50, 100, 50, false, true, true, false};
  write(file(), serialize_state_file({{"main", saved}, {"tool", saved}}));
  WindowStateSettings settings;
  // A never-tracked window is neither restored nor written, while one not restored at creation is
  // still followed, so its saved entry is overwritten. No event is sent here: the x of 10 checked
  // below is the position at creation.
  settings.never_tracked = {"tool"};
  settings.not_restored_at_creation = {"main"};
  WindowStateService service(settings);
  ASSERT_TRUE(service.start(app_).ok());
  auto main = create(service, "main", normal(10, 20, 1100, 700));
  auto tool = create(service, "tool", normal(0, 0, 300, 300));
  EXPECT_TRUE(main->calls.empty());
  EXPECT_TRUE(tool->calls.empty());
  service.on_exit(app_);
  const auto written = parse_state_file(read(file()));
  EXPECT_EQ(written->at("main").x, 10);   // tracked and written
  EXPECT_EQ(written->at("tool"), saved);  // never tracked: its entry stays as it was
}

}  // namespace
}  // namespace shell
