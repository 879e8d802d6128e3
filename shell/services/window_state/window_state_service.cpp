#include "window_state/window_state_service.h"

#include <algorithm>
#include <cstdio>

#include "atomic_file.h"
#include "window_state/state_file.h"
#include "window_state/tracking.h"
#include "window_state/window_state_path.h"

namespace shell::window_state {
namespace {

// A state file is a few hundred bytes per window; anything far larger is not ours.
constexpr std::size_t kMaxFileBytes = 1 << 20;

bool listed(const std::vector<std::string>& labels, std::string_view label) {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// Runs the plan's steps on the window; a step the window refuses is skipped.
void apply(Window& window, const WindowState& saved, const Aspects& aspects) {
  if (!window.alive()) return;
  const std::vector<Rect> areas = window.monitors();
  const std::optional<LogicalSize> minimum = window.min_inner_size();
  Aspects applied = aspects;
  // Where the system places windows itself (Wayland), the saved position is kept, not applied.
  if (const auto g = window.geometry(); g && !g.value().position_known) applied.position = false;

  for (const RestoreStep& step : restore_steps(plan_restore(saved, areas, minimum, applied))) {
    using Kind = RestoreStep::Kind;
    switch (step.kind) {
      case Kind::set_decorations:
        (void)window.set_decorations(step.on);
        break;
      case Kind::leave_fullscreen:
        (void)window.set_fullscreen(false);
        break;
      case Kind::unmaximize:
        (void)window.unmaximize();
        break;
      case Kind::set_inner_size:
        (void)window.set_inner_size(step.size);
        break;
      case Kind::set_position:
        (void)window.set_position(step.point);
        break;
      case Kind::maximize:
        (void)window.maximize();
        break;
      case Kind::enter_fullscreen:
        (void)window.set_fullscreen(true);
        break;
      case Kind::show:
        (void)window.show();
        break;
      case Kind::hide:
        (void)window.hide();
        break;
    }
  }
}

}  // namespace

Result<void> WindowStateService::start(AppHandle& app) {
  path_ = window_state_file_path(app.config().identifier);
  if (!path_) return ok();
  remove_stale_temporaries(*path_);
  if (auto text = read_whole_file(*path_, kMaxFileBytes)) {
    saved_ = parse_state_file(*text).value_or(WindowStates{});
  }
  return ok();
}

void WindowStateService::on_window_created(AppHandle& app, Window window) {
  (void)app;
  const std::string label = window.label();
  if (listed(settings_.never_tracked, label)) return;
  std::optional<WindowState> earlier;
  if (auto it = saved_.find(label); it != saved_.end()) earlier = it->second;
  if (earlier && !listed(settings_.not_restored_at_creation, label)) {
    apply(window, *earlier, settings_.aspects);
  }
  Tracked& tracked =
      tracked_.insert_or_assign(label, Tracked{window, WindowTracker(earlier), std::nullopt})
          .first->second;
  record(tracked);
  // The last report before the window goes is what the exit writes.
  window.on_event([this, label](const WindowEvent& event) {
    const auto it = tracked_.find(label);
    if (it == tracked_.end() || event.kind == WindowEventKind::destroyed) return;
    record(it->second);
    if (event.kind == WindowEventKind::close_requested) it->second.closing = true;
  });
}

void WindowStateService::record(Tracked& tracked) {
  const auto g = tracked.window.geometry();
  if (!g) return;
  tracked.tracker.observe(g.value());
  WindowState next = *tracked.tracker.state();
  // A page's full screen ends with the page; the next run opens as the user left it.
  if (g.value().fullscreen_by_page) next.fullscreen = false;
  if (tracked.closing && tracked.state) next.visible = tracked.state->visible;
  tracked.state = next;
}

Result<void> WindowStateService::save() {
  if (!path_) return Error{"no location for the window-state file"};
  WindowStates states = saved_;
  for (auto& [label, tracked] : tracked_) {
    record(tracked);
    if (tracked.state) states.insert_or_assign(label, *tracked.state);
  }
  if (auto written = replace_file_atomically(*path_, serialize_state_file(states)); !written) {
    return written;
  }
  saved_ = std::move(states);
  return ok();
}

void WindowStateService::on_exit(AppHandle& app) {
  (void)app;
  // Nothing more can be done about a failed write at exit than to say so.
  if (auto saved = save(); !saved) {
    std::fprintf(stderr, "window state not saved: %s\n", saved.error().message.c_str());
  }
}

Result<void> WindowStateService::restore(Window& window, std::string_view label) {
  const auto it = saved_.find(label);
  if (it == saved_.end()) return Error{"no saved state for " + std::string(label)};
  if (!window.alive()) return Error{"the window is gone"};
  apply(window, it->second, settings_.aspects);
  return ok();
}

std::vector<Command> WindowStateService::commands() {
  std::vector<Command> out;
  out.push_back({"window-state:save-window-state", "Saves the state of every tracked window now",
                 [this](const CommandContext&, const nlohmann::json&) -> Result<nlohmann::json> {
                   if (auto saved = save(); !saved) return saved.error();
                   return nlohmann::json(nullptr);
                 },
                 true});
  out.push_back(
      {"window-state:restore-state",
       "Applies a window's saved state (args: {label}, default: the asking window)",
       [this](const CommandContext& context, const nlohmann::json& args) -> Result<nlohmann::json> {
         std::string label = context.window.label();
         if (args.is_object() && args.contains("label")) {
           if (!args["label"].is_string()) return Error{"label must be a string"};
           label = args["label"].get<std::string>();
         }
         std::optional<Window> window = context.app.get_window(label);
         if (!window) return Error{"no window labelled " + label};
         if (auto restored = restore(*window, label); !restored) return restored.error();
         return nlohmann::json(nullptr);
       },
       true});
  out.push_back({"window-state:filename", "The name of the window-state file",
                 [](const CommandContext&, const nlohmann::json&) -> Result<nlohmann::json> {
                   return nlohmann::json(std::string(kWindowStateFileName));
                 },
                 true});
  return out;
}

}  // namespace shell::window_state
