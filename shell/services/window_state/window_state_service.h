// The window-state companion service: reads the saved geometry and state of every window once at
// start, applies a window's entry when the window is created, follows the window from then on
// and writes every tracked window's state at a normal exit.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app.h"
#include "shell/service.h"
#include "window_state/restore_plan.h"
#include "window_state/tracking.h"
#include "window_state/window_state.h"

namespace shell::window_state {

struct WindowStateSettings {
  window_state::Aspects aspects;           // what is restored (the file always holds all)
  std::vector<std::string> never_tracked;  // window labels
  std::vector<std::string> not_restored_at_creation;  // tracked and saved, not applied when created
};

class WindowStateService final : public Service {
 public:
  static constexpr std::string_view kServiceName = "window-state";

  WindowStateService() = default;
  explicit WindowStateService(WindowStateSettings settings) : settings_(std::move(settings)) {}

  std::string_view name() const override { return kServiceName; }
  // Reads the file; a missing, unreadable or malformed one is no saved state and no error.
  Result<void> start(AppHandle& app) override;
  void on_window_created(AppHandle& app, Window window) override;
  // Writes the file (atomically): the saved entries with those of the tracked windows replaced.
  void on_exit(AppHandle& app) override;
  // window-state:save-window-state, window-state:restore-state, window-state:filename.
  std::vector<Command> commands() override;

  // The file's path (after start); nullopt when no location is known.
  const std::optional<std::filesystem::path>& file() const { return path_; }
  // Records the tracked windows and writes the file now.
  Result<void> save();
  // Applies the saved entry for `label` (as last read or written) to `window`.
  Result<void> restore(Window& window, std::string_view label);

 private:
  struct Tracked {
    Window window;
    window_state::WindowTracker tracker;
    std::optional<window_state::WindowState> state;  // what the file gets
    // Asked to close: the teardown hides the window, which is not the user's visibility.
    bool closing = false;
  };
  void record(Tracked& tracked);

  WindowStateSettings settings_;
  std::optional<std::filesystem::path> path_;
  window_state::WindowStates saved_;
  std::map<std::string, Tracked, std::less<>> tracked_;
};

}  // namespace shell::window_state
