// A page's own full screen in the simulated engine (ContainsFullScreenElementChanged).
//   {"do": "page_fullscreen", "on": true}
// IDL: "`ContainsFullScreenElementChanged` triggers when the `ContainsFullScreenElement` property
// changes. An HTML element inside the WebView may enter fullscreen to the size of the WebView or
// leave fullscreen."
#include "fake_features.h"

namespace fake {
namespace {

const bool registered = register_step("page_fullscreen", [](const json& step, const Current& now) {
  auto* events = dynamic_cast<PageFeatureEvents*>(now.view);
  if (events == nullptr) return;
  const BOOL on = step.value("on", true) ? TRUE : FALSE;
  if (events->contains_fullscreen == on) return;
  events->contains_fullscreen = on;
  const std::size_t asked =
      events->fullscreen_changed.raise(now.view, static_cast<IUnknown*>(nullptr));
  record(json{{"event", "page_fullscreen"}, {"on", on != FALSE}, {"asked", asked}});
});

}  // namespace
}  // namespace fake
