#include "command_names.h"

namespace shell {

const std::vector<CommandModule>& command_modules() {
  static const std::vector<CommandModule> modules{
      {"app", true, {"name", "version", "identifier"}, {"name", "version", "identifier"}},
      {"event", true, {"listen", "unlisten", "emit"}, {"listen", "unlisten", "emit"}},
      {"path",
       true,
       {"app-config-dir", "app-data-dir", "app-cache-dir", "home-dir", "temp-dir", "join"},
       {"app-config-dir", "app-data-dir", "app-cache-dir", "home-dir", "temp-dir", "join"}},
      {"webview", true, {"get-url", "navigate"}, {"get-url"}},
      {"window",
       true,
       {"get-all-windows",
        "title",
        "is-maximized",
        "is-minimized",
        "is-visible",
        "is-fullscreen",
        "is-decorated",
        "inner-size",
        "outer-position",
        "monitors",
        "minimize",
        "unminimize",
        "maximize",
        "unmaximize",
        "toggle-maximize",
        "show",
        "hide",
        "close",
        "set-focus",
        "set-title",
        "set-fullscreen",
        "set-decorations",
        "set-size",
        "set-position"},
       {"get-all-windows", "title", "is-maximized", "is-minimized", "is-visible", "is-fullscreen",
        "is-decorated", "inner-size", "outer-position", "monitors"}},
      {"deep-link",
       false,
       {"get-current", "register", "unregister", "is-registered"},
       {"get-current"}},
      {"opener", false, {"open-url", "open-path", "reveal-item-in-dir"}, {"open-url"}},
      {"window-state",
       false,
       {"save-window-state", "restore-state", "filename"},
       {"save-window-state", "restore-state", "filename"}},
  };
  return modules;
}

}  // namespace shell
