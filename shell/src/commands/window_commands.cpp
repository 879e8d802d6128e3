#include "commands/core_modules.h"

#include "app_state.h"
#include "commands/command_args.h"

namespace shell {
namespace {

using namespace commands;

using Handler = CommandHandler;

// A command that does something to the target window.
Handler window_action(Result<void> (*op)(Window&, const json&)) {
  return [op](const CommandContext& ctx, const json& args) -> Result<json> {
    Result<Window> w = target(ctx, args);
    if (!w) return w.error();
    return done(op(w.value(), args));
  };
}

// A command that reads the target window's geometry.
Handler geometry_query(json (*read)(const WindowGeometry&)) {
  return [read](const CommandContext& ctx, const json& args) -> Result<json> {
    Result<Window> w = target(ctx, args);
    if (!w) return w.error();
    Result<WindowGeometry> g = w.value().geometry();
    if (!g) return g.error();
    return read(g.value());
  };
}

}  // namespace

CommandModule window_commands(std::weak_ptr<AppState> weak) {
  ModuleBuilder m("window");
  m.add("get-all-windows", [weak](const CommandContext&, const json&) -> Result<json> {
    json labels = json::array();
    if (auto st = weak.lock()) {
      for (const auto& w : st->windows()) labels.push_back(w->label());
    }
    return labels;
  });
  m.add("title", [weak](const CommandContext& c, const json& args) -> Result<json> {
    auto st = weak.lock();
    Result<Window> w = target(c, args);
    if (!w) return w.error();
    auto impl = st ? st->find_window(w.value().label()) : nullptr;
    if (!impl) return Error{"the window is gone"};
    return json(impl->title());
  });
  m.add("is-maximized", geometry_query([](const WindowGeometry& g) { return json(g.maximized); }));
  m.add("is-minimized", geometry_query([](const WindowGeometry& g) { return json(g.minimized); }));
  m.add("is-visible", geometry_query([](const WindowGeometry& g) { return json(g.visible); }));
  m.add("is-fullscreen",
        geometry_query([](const WindowGeometry& g) { return json(g.fullscreen); }));
  m.add("is-decorated", geometry_query([](const WindowGeometry& g) { return json(g.decorated); }));
  m.add("inner-size", geometry_query([](const WindowGeometry& g) {
          return json{{"width", g.inner_size.width}, {"height", g.inner_size.height}};
        }));
  m.add("outer-position", geometry_query([](const WindowGeometry& g) {
          return json{{"x", g.position.x}, {"y", g.position.y}};
        }));
  m.add("monitors", [](const CommandContext& c, const json& args) -> Result<json> {
    Result<Window> w = target(c, args);
    if (!w) return w.error();
    json out = json::array();
    for (const Rect& r : w.value().monitors()) {
      out.push_back({{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}});
    }
    return out;
  });

  m.add_outside_default("minimize",
                        window_action([](Window& w, const json&) { return w.minimize(); }));
  m.add_outside_default("unminimize",
                        window_action([](Window& w, const json&) { return w.unminimize(); }));
  m.add_outside_default("maximize",
                        window_action([](Window& w, const json&) { return w.maximize(); }));
  m.add_outside_default("unmaximize",
                        window_action([](Window& w, const json&) { return w.unmaximize(); }));
  m.add_outside_default("toggle-maximize",
                        window_action([](Window& w, const json&) -> Result<void> {
                          Result<WindowGeometry> g = w.geometry();
                          if (!g) return g.error();
                          return g.value().maximized ? w.unmaximize() : w.maximize();
                        }));
  m.add_outside_default("show", window_action([](Window& w, const json&) { return w.show(); }));
  m.add_outside_default("hide", window_action([](Window& w, const json&) { return w.hide(); }));
  m.add_outside_default("close", window_action([](Window& w, const json&) { return w.close(); }));
  m.add_outside_default("set-focus",
                        window_action([](Window& w, const json&) { return w.set_focus(); }));
  m.add_outside_default("set-title", window_action([](Window& w, const json& a) -> Result<void> {
                          Result<std::string> title = arg<std::string>(a, "title");
                          if (!title) return title.error();
                          return w.set_title(title.value());
                        }));
  m.add_outside_default("set-fullscreen",
                        window_action([](Window& w, const json& a) -> Result<void> {
                          Result<bool> on = arg<bool>(a, "fullscreen");
                          if (!on) return on.error();
                          return w.set_fullscreen(on.value());
                        }));
  m.add_outside_default("set-decorations",
                        window_action([](Window& w, const json& a) -> Result<void> {
                          Result<bool> on = arg<bool>(a, "decorations");
                          if (!on) return on.error();
                          return w.set_decorations(on.value());
                        }));
  m.add_outside_default("set-size", window_action([](Window& w, const json& a) -> Result<void> {
                          Result<double> width = arg<double>(a, "width");
                          Result<double> height = arg<double>(a, "height");
                          if (!width) return width.error();
                          if (!height) return height.error();
                          return w.set_inner_size(LogicalSize{width.value(), height.value()});
                        }));
  m.add_outside_default("set-position", window_action([](Window& w, const json& a) -> Result<void> {
                          Result<double> x = arg<double>(a, "x");
                          Result<double> y = arg<double>(a, "y");
                          if (!x) return x.error();
                          if (!y) return y.error();
                          return w.set_position(LogicalPosition{x.value(), y.value()});
                        }));
  return std::move(m).take();
}

}  // namespace shell
