/*
 * Forwards calls on a Window handle to the backend's WindowImpl, which the handle holds only
 * weakly, so keeping a Window does not keep the window itself. Calls that return a Result go
 * through with_window, which gives back the implementation's own result or an Error once the
 * window is gone. The others lock the pointer themselves and fall back to an empty value, false or
 * doing nothing. No call is moved to another thread here, so callers must already be on the main
 * thread, where WindowImpl runs.
 */
#include "shell/window.h"

#include <utility>

#include "window_impl.h"

namespace shell {
namespace {

// Runs op on the window while it exists; an error value once it is gone.
template <class Op>
auto with_window(const std::weak_ptr<WindowImpl>& weak, Op op)
    -> decltype(op(std::declval<WindowImpl&>())) {
  // The locked pointer keeps the implementation from being destroyed until op returns, even if op
  // makes its owner let go of it.
  auto p = weak.lock();
  // Gone means destroyed, or still held somewhere but no longer alive. The Error converts to op's
  // return type, so op must return a Result.
  if (!p || !p->alive()) return Error{"the window is gone"};
  return op(*p);
}

}  // namespace

Window::Window(std::weak_ptr<WindowImpl> impl) : impl_(std::move(impl)) {}

std::string Window::label() const {
  auto p = impl_.lock();
  // Does not ask alive(), so a closed window whose object still exists keeps its label.
  return p ? p->label() : std::string();
}

bool Window::alive() const {
  auto p = impl_.lock();
  return p && p->alive();
}

Result<void> Window::navigate(const Url& url) {
  return with_window(impl_, [&](WindowImpl& w) { return w.navigate(url); });
}
Result<void> Window::unminimize() {
  return with_window(impl_, [&](WindowImpl& w) { return w.unminimize(); });
}
Result<void> Window::minimize() {
  return with_window(impl_, [&](WindowImpl& w) { return w.minimize(); });
}
Result<void> Window::set_focus() {
  return with_window(impl_, [&](WindowImpl& w) { return w.set_focus(); });
}
Result<void> Window::maximize() {
  return with_window(impl_, [&](WindowImpl& w) { return w.maximize(); });
}
Result<void> Window::unmaximize() {
  return with_window(impl_, [&](WindowImpl& w) { return w.unmaximize(); });
}
Result<void> Window::show() {
  return with_window(impl_, [&](WindowImpl& w) { return w.show(); });
}
Result<void> Window::hide() {
  return with_window(impl_, [&](WindowImpl& w) { return w.hide(); });
}
Result<void> Window::close() {
  return with_window(impl_, [&](WindowImpl& w) { return w.close(); });
}
Result<void> Window::set_fullscreen(bool on) {
  return with_window(impl_, [&](WindowImpl& w) { return w.set_fullscreen(on); });
}
Result<void> Window::set_decorations(bool on) {
  return with_window(impl_, [&](WindowImpl& w) { return w.set_decorations(on); });
}
Result<void> Window::set_inner_size(LogicalSize size) {
  return with_window(impl_, [&](WindowImpl& w) { return w.set_inner_size(size); });
}
Result<void> Window::set_position(LogicalPosition position) {
  return with_window(impl_, [&](WindowImpl& w) { return w.set_position(position); });
}
Result<void> Window::set_title(const std::string& title) {
  return with_window(impl_, [&](WindowImpl& w) { return w.set_title(title); });
}
Result<void> Window::add_init_script(const std::string& source) {
  return with_window(impl_, [&](WindowImpl& w) { return w.add_init_script(source); });
}
Result<WindowGeometry> Window::geometry() const {
  return with_window(impl_, [&](WindowImpl& w) { return w.geometry(); });
}
Result<std::string> Window::current_url() const {
  return with_window(impl_, [&](WindowImpl& w) { return w.current_url(); });
}

std::vector<Rect> Window::monitors() const {
  auto p = impl_.lock();
  // An empty list may also mean that the window is gone.
  return p && p->alive() ? p->monitors() : std::vector<Rect>{};
}

std::optional<LogicalSize> Window::min_inner_size() const {
  auto p = impl_.lock();
  // Needs only the object, as label() does.
  return p ? p->min_inner_size() : std::nullopt;
}

void Window::on_event(std::function<void(const WindowEvent&)> handler) {
  // For a window that is gone, the handler is dropped and the caller is not told.
  if (auto p = impl_.lock(); p && p->alive()) p->on_event(std::move(handler));
}

}  // namespace shell
