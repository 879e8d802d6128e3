// What every backend's window holds of the window core: its neutral per-window objects, made
// from the window's options. The backend adds only what talks to its engine and toolkit
// (HACKING.md, "The window core and the backend contract").
#pragma once

#include <optional>
#include <string>

#include "backend_host.h"
#include "close_handshake.h"
#include "main_frame_gate.h"
#include "page_faults.h"
#include "permission_answers.h"
#include "shell/window.h"
#include "window_events.h"
#include "window_opening.h"
#include "zoom_setting.h"

namespace shell {

struct WindowCore {
  WindowCore(BackendHost& host, const WindowOptions& options)
      : label(options.label),
        title(options.title),
        gate(options.navigation_hook),
        offline_page(options.offline_page),
        min_size(options.min_inner_size),
        events(host.event_bus()),
        opening(options),
        permissions(PermissionAnswers::for_app(host.app_config().identifier, options.own_origin)),
        zoom(ZoomSetting::for_app(host.app_config().identifier)) {}

  std::string label;
  std::string title;
  MainFrameGate gate;
  OfflinePageHook offline_page;
  std::optional<LogicalSize> min_size;  // as asked; a backend may lower it to the work area
  WindowEvents events;
  WindowOpening opening;
  CloseHandshake close;
  PageFaults faults;
  PermissionAnswers permissions;
  ZoomSetting zoom;
};

}  // namespace shell
