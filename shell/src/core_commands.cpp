/*
 * Fills a command table with the built-in commands a page can call: app details, events, paths,
 * navigation and window control. Each handler takes the calling context and JSON arguments and
 * answers with JSON or an Error. Most window commands go through one of two wrappers, which first
 * find the target window and then act on it or read its geometry. Handlers that need AppState hold
 * it weakly and lock it on each call, so the table does not keep it alive.
 */
#include "core_commands.h"

#include <filesystem>
#include <string>
#include <utility>

#include "app_state.h"
#include "user_dirs.h"

namespace shell {
namespace {

using nlohmann::json;
using Handler = std::function<Result<json>(const CommandContext&, const json&)>;

// Turns a result without a value into a command's reply: JSON null on success, the same error
// otherwise.
Result<json> done(const Result<void>& r) {
  if (!r) return r.error();
  return json(nullptr);
}

// The window a command acts on: the one named by "label", else the asking page's window.
Result<Window> target(const CommandContext& ctx, const json& args) {
  // Arguments that are no object, or have no label, fall through to the asking window. A label
  // that is present but is not a string, or names no window, is an error, so a mistyped label
  // never acts on the asking window instead.
  if (args.is_object() && args.contains("label")) {
    if (!args["label"].is_string()) return Error{"label must be a string"};
    if (auto w = ctx.app.get_window(args["label"].get<std::string>())) return *w;
    return Error{"no window labelled " + args["label"].get<std::string>()};
  }
  return ctx.window;
}

// Reads one required argument. An absent one and one of the wrong type give different errors, both
// naming the argument, and handlers pass them on unchanged.
template <class T>
Result<T> arg(const json& args, const char* name) {
  if (!args.is_object() || !args.contains(name))
    return Error{std::string("missing argument ") + name};
  // get throws on a type mismatch, such as the text "800" read as a double. The exception is
  // turned into an error here so that it does not leave the handler.
  try {
    return args[name].get<T>();
  } catch (const json::exception&) {
    return Error{std::string("argument ") + name + " has the wrong type"};
  }
}

// A command that does something to the target window.
Handler window_action(Result<void> (*op)(Window&, const json&)) {
  // op is a plain function pointer, so the lambdas passed in below cannot capture anything; what
  // they need comes through the window and the arguments.
  return [op](const CommandContext& ctx, const json& args) -> Result<json> {
    Result<Window> w = target(ctx, args);
    if (!w) return w.error();
    // op gets the whole argument object, the label included, and picks out its own values by name.
    return done(op(w.value(), args));
  };
}

// A command that reads the target window's geometry.
Handler geometry_query(json (*read)(const WindowGeometry&)) {
  return [read](const CommandContext& ctx, const json& args) -> Result<json> {
    Result<Window> w = target(ctx, args);
    if (!w) return w.error();
    Result<WindowGeometry> g = w.value().geometry();
    // A failed geometry read ends here, so read is only called with a geometry that was obtained.
    if (!g) return g.error();
    return read(g.value());
  };
}

// Paths from and to UTF-8 text. A narrow path is in the ANSI code page on Windows, which loses
// every character outside it (a user name with "ü" in a code page without it).
std::filesystem::path utf8_path(const std::string& text) {
  // The path constructor takes char8_t text as UTF-8 on every platform, so the bytes are copied
  // into a u8string first.
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_text(const std::filesystem::path& path) {
  // The bytes are copied unchanged into a plain string, since the JSON library expects its strings
  // in UTF-8.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Only composes the text of the path, base directory then identifier; it does not create the
// directory.
std::string app_dir(const CommandContext& ctx, const std::string& base) {
  return utf8_text(utf8_path(base) / utf8_path(ctx.app.config().identifier));
}

// Delivers an application notification to a page listener, in the bridge's script world.
std::string page_event_script(ListenerId id, const Event& e) {
  // Parsed with exceptions off: a payload that is not valid JSON comes back as discarded and is
  // then sent as a string, so the bare text hello reaches the page as "hello".
  json payload = json::parse(e.payload, nullptr, false);
  if (payload.is_discarded()) payload = e.payload;
  json message{{"id", id}, {"event", e.name}, {"payload", payload}};
  // The first half of the expression makes the script do nothing in a page where the bridge
  // function is not defined. dump writes the message as a JSON literal, with quotes in the event
  // name or payload escaped.
  return "window.__orvaneBridgeDeliver && window.__orvaneBridgeDeliver(" + message.dump() + ");";
}

}  // namespace

void add_core_commands(CommandTable& t, std::weak_ptr<AppState> weak) {
  // The reference to the table is used only while this function runs. The handlers stored in it
  // outlive the call, so they capture the weak pointer or a function pointer, never the table.
  auto add = [&t](std::string name, Handler h) {
    t.add(Command{std::move(name), {}, std::move(h)});
  };

  add("app:name", [](const CommandContext& c, const json&) -> Result<json> {
    return json(c.app.config().product_name);
  });
  add("app:version", [](const CommandContext& c, const json&) -> Result<json> {
    return json(c.app.config().version);
  });
  add("app:identifier", [](const CommandContext& c, const json&) -> Result<json> {
    return json(c.app.config().identifier);
  });

  add("event:listen", [weak](const CommandContext& c, const json& args) -> Result<json> {
    auto st = weak.lock();
    Result<std::string> name = arg<std::string>(args, "event");
    if (!name) return name.error();
    // The listener needs the window object itself, not the handle in the context, so it is looked
    // up by label. An AppState that is already gone ends in the same error.
    auto page = st ? st->find_window(c.window.label()) : nullptr;
    if (!page) return Error{"the window is gone"};
    // The listener forwards to the page that asked and ends with that page.
    auto id = std::make_shared<ListenerId>(0);
    *id = st->events.listen(name.value(),
                            [page = std::weak_ptr<WindowImpl>(page), id](const Event& e) {
                              // The callback reads its id through a shared cell, because listen
                              // returns the id only after the callback has been made. Holding the
                              // page weakly keeps a listener from prolonging the window's life.
                              if (auto w = page.lock(); w && w->alive())
                                w->run_bridge_script(page_event_script(*id, e));
                            });
    // Recorded on the page so that event:unlisten can tell this listener is the page's own.
    page->add_page_listener(*id);
    return json(*id);
  });
  add("event:unlisten", [weak](const CommandContext& c, const json& args) -> Result<json> {
    auto st = weak.lock();
    Result<ListenerId> id = arg<ListenerId>(args, "id");
    if (!id) return id.error();
    auto page = st ? st->find_window(c.window.label()) : nullptr;
    // A page removes only its own listeners.
    if (page && page->take_page_listener(id.value())) st->events.unlisten(id.value());
    // The reply is null whether or not a listener was removed; only a missing or mistyped id is an
    // error.
    return json(nullptr);
  });
  add("event:emit", [](const CommandContext& c, const json& args) -> Result<json> {
    Result<std::string> name = arg<std::string>(args, "event");
    if (!name) return name.error();
    // A missing payload is sent as JSON null. It travels as text from here, and page_event_script
    // parses it again for each page listener it reaches.
    json payload = args.is_object() && args.contains("payload") ? args["payload"] : json(nullptr);
    AppHandle app = c.app;
    app.emit(name.value(), payload.dump());
    return json(nullptr);
  });

  add("path:app-config-dir", [](const CommandContext& c, const json&) -> Result<json> {
    return json(app_dir(c, user_config_dir()));
  });
  add("path:app-data-dir", [](const CommandContext& c, const json&) -> Result<json> {
    return json(app_dir(c, user_data_dir()));
  });
  add("path:app-cache-dir", [](const CommandContext& c, const json&) -> Result<json> {
    return json(app_dir(c, user_cache_dir()));
  });
  add("path:home-dir",
      [](const CommandContext&, const json&) -> Result<json> { return json(user_home_dir()); });
  add("path:temp-dir",
      [](const CommandContext&, const json&) -> Result<json> { return json(temp_dir()); });
  // Joins by path rules rather than as text: on a POSIX system "/a" and "b" give "/a/b", but a
  // later absolute part replaces what came before, so "/a" and "/c" give "/c". An empty list gives
  // an empty string.
  add("path:join", [](const CommandContext&, const json& args) -> Result<json> {
    Result<std::vector<std::string>> parts = arg<std::vector<std::string>>(args, "paths");
    if (!parts) return parts.error();
    std::filesystem::path joined;
    for (const std::string& p : parts.value()) joined /= utf8_path(p);
    return json(utf8_text(joined));
  });

  // The two webview commands read no label; they act on the asking page's window.
  add("webview:get-url", [](const CommandContext& c, const json&) -> Result<json> {
    Result<std::string> url = c.window.current_url();
    if (!url) return url.error();
    return json(url.value());
  });
  add("webview:navigate", [](const CommandContext& c, const json& args) -> Result<json> {
    Result<std::string> text = arg<std::string>(args, "url");
    if (!text) return text.error();
    auto url = parse_url(text.value());
    if (!url) return Error{"not a URL: " + text.value()};
    // The context is const, so navigation goes through a copy of the window handle.
    Window w = c.window;
    return done(w.navigate(*url));
  });

  // When AppState is gone the answer is an empty array, not an error.
  add("window:get-all-windows", [weak](const CommandContext&, const json&) -> Result<json> {
    json labels = json::array();
    if (auto st = weak.lock()) {
      for (const auto& w : st->windows()) labels.push_back(w->label());
    }
    return labels;
  });
  add("window:title", [weak](const CommandContext& c, const json& args) -> Result<json> {
    auto st = weak.lock();
    Result<Window> w = target(c, args);
    if (!w) return w.error();
    // target gives a handle, while the title is read from the window object, hence the second
    // lookup by label.
    auto impl = st ? st->find_window(w.value().label()) : nullptr;
    if (!impl) return Error{"the window is gone"};
    return json(impl->title());
  });
  // Each query below takes a new geometry reading per call and returns one part of it, so two
  // calls in a row may describe different moments.
  add("window:is-maximized",
      geometry_query([](const WindowGeometry& g) { return json(g.maximized); }));
  add("window:is-minimized",
      geometry_query([](const WindowGeometry& g) { return json(g.minimized); }));
  add("window:is-visible", geometry_query([](const WindowGeometry& g) { return json(g.visible); }));
  add("window:is-fullscreen",
      geometry_query([](const WindowGeometry& g) { return json(g.fullscreen); }));
  add("window:is-decorated",
      geometry_query([](const WindowGeometry& g) { return json(g.decorated); }));
  add("window:inner-size", geometry_query([](const WindowGeometry& g) {
        return json{{"width", g.inner_size.width}, {"height", g.inner_size.height}};
      }));
  add("window:outer-position", geometry_query([](const WindowGeometry& g) {
        return json{{"x", g.position.x}, {"y", g.position.y}};
      }));
  add("window:monitors", [](const CommandContext& c, const json& args) -> Result<json> {
    Result<Window> w = target(c, args);
    if (!w) return w.error();
    json out = json::array();
    for (const Rect& r : w.value().monitors()) {
      out.push_back({{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}});
    }
    return out;
  });

  add("window:minimize", window_action([](Window& w, const json&) { return w.minimize(); }));
  add("window:unminimize", window_action([](Window& w, const json&) { return w.unminimize(); }));
  add("window:maximize", window_action([](Window& w, const json&) { return w.maximize(); }));
  add("window:unmaximize", window_action([](Window& w, const json&) { return w.unmaximize(); }));
  // The state is read on each call rather than remembered, so a window the user maximized by hand
  // is unmaximized by the next toggle.
  add("window:toggle-maximize", window_action([](Window& w, const json&) -> Result<void> {
        Result<WindowGeometry> g = w.geometry();
        if (!g) return g.error();
        return g.value().maximized ? w.unmaximize() : w.maximize();
      }));
  add("window:show", window_action([](Window& w, const json&) { return w.show(); }));
  add("window:hide", window_action([](Window& w, const json&) { return w.hide(); }));
  add("window:close", window_action([](Window& w, const json&) { return w.close(); }));
  add("window:set-focus", window_action([](Window& w, const json&) { return w.set_focus(); }));
  // The setters from here on check their arguments before touching the window, so a bad argument
  // leaves it as it was.
  add("window:set-title", window_action([](Window& w, const json& a) -> Result<void> {
        Result<std::string> title = arg<std::string>(a, "title");
        if (!title) return title.error();
        return w.set_title(title.value());
      }));
  add("window:set-fullscreen", window_action([](Window& w, const json& a) -> Result<void> {
        Result<bool> on = arg<bool>(a, "fullscreen");
        if (!on) return on.error();
        return w.set_fullscreen(on.value());
      }));
  add("window:set-decorations", window_action([](Window& w, const json& a) -> Result<void> {
        Result<bool> on = arg<bool>(a, "decorations");
        if (!on) return on.error();
        return w.set_decorations(on.value());
      }));
  // Both numbers must be there, as one call sets both; when both are missing the error names
  // width. A JSON integer is accepted too, so 800 and 800.0 mean the same.
  add("window:set-size", window_action([](Window& w, const json& a) -> Result<void> {
        Result<double> width = arg<double>(a, "width");
        Result<double> height = arg<double>(a, "height");
        if (!width) return width.error();
        if (!height) return height.error();
        return w.set_inner_size(LogicalSize{width.value(), height.value()});
      }));
  // As with the size, both coordinates are required, and x is reported first when both are
  // missing.
  add("window:set-position", window_action([](Window& w, const json& a) -> Result<void> {
        Result<double> x = arg<double>(a, "x");
        Result<double> y = arg<double>(a, "y");
        if (!x) return x.error();
        if (!y) return y.error();
        return w.set_position(LogicalPosition{x.value(), y.value()});
      }));
}

}  // namespace shell
