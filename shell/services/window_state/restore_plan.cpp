#include "window_state/restore_plan.h"

#include <algorithm>

namespace shell::window_state {
namespace {

double overlap(double a, double a_len, double b, double b_len) {
  return std::max(0.0, std::min(a + a_len, b + b_len) - std::max(a, b));
}

bool lands_on_a_monitor(LogicalPosition at, LogicalSize size, std::span<const Rect> work_areas) {
  const double need_w = std::min(kMinVisibleExtent, std::max(size.width, 1.0));
  const double need_h = std::min(kMinVisibleExtent, std::max(size.height, 1.0));
  return std::any_of(work_areas.begin(), work_areas.end(), [&](const Rect& a) {
    return overlap(at.x, size.width, a.x, a.width) >= need_w &&
           overlap(at.y, size.height, a.y, a.height) >= need_h;
  });
}

}  // namespace

RestorePlan plan_restore(const WindowState& saved, std::span<const Rect> work_areas,
                         std::optional<LogicalSize> min_inner, const Aspects& aspects) {
  RestorePlan plan;
  LogicalSize size{static_cast<double>(saved.width), static_cast<double>(saved.height)};
  if (min_inner) {
    size.width = std::max(size.width, min_inner->width);
    size.height = std::max(size.height, min_inner->height);
  }
  if (aspects.size && size.width > 0 && size.height > 0) plan.inner_size = size;
  const LogicalPosition at{static_cast<double>(saved.x), static_cast<double>(saved.y)};
  if (aspects.position && lands_on_a_monitor(at, size, work_areas)) plan.position = at;
  if (aspects.maximized) plan.maximized = saved.maximized;
  if (aspects.fullscreen) plan.fullscreen = saved.fullscreen;
  if (aspects.decorations) plan.decorated = saved.decorated;
  // A window restored hidden could never be shown again: nothing in the program shows it, the
  // user cannot reach it to close it, and a second launch only hands over to it. So a saved
  // "hidden" is restored as shown.
  if (aspects.visible) plan.visible = true;
  return plan;
}

std::vector<RestoreStep> restore_steps(const RestorePlan& plan) {
  using Kind = RestoreStep::Kind;
  std::vector<RestoreStep> steps;
  const auto add = [&steps](Kind kind) { steps.push_back({kind, {}, {}, false}); };

  if (plan.decorated) steps.push_back({Kind::set_decorations, {}, {}, *plan.decorated});
  bool maximized_off = false;
  bool fullscreen_off = false;
  if (plan.inner_size || plan.position) {
    // Bounds set on a maximized or full-screen window would not become its normal bounds.
    add(Kind::leave_fullscreen);
    add(Kind::unmaximize);
    maximized_off = fullscreen_off = true;
    if (plan.inner_size) steps.push_back({Kind::set_inner_size, *plan.inner_size, {}, false});
    if (plan.position) steps.push_back({Kind::set_position, {}, *plan.position, false});
  }
  if (plan.maximized && (*plan.maximized || !maximized_off)) {
    add(*plan.maximized ? Kind::maximize : Kind::unmaximize);
  }
  if (plan.fullscreen && (*plan.fullscreen || !fullscreen_off)) {
    add(*plan.fullscreen ? Kind::enter_fullscreen : Kind::leave_fullscreen);
  }
  if (plan.visible) add(*plan.visible ? Kind::show : Kind::hide);
  return steps;
}

}  // namespace shell::window_state
