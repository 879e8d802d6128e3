/*
 * Feeds key presses to handle_window_key() and compares the calls that arrive at a recording
 * target, along with the returned flag saying whether the window took the key. Zooming uses the
 * target both ways: the current level is read from it, and the new one is stored there for the
 * next press.
 */
#include "window_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

// The engine as the keys see it: a zoom level, and a record of the calls.
class RecordingTarget final : public KeyTarget {
 public:
  double level = 1.0;
  std::vector<std::string> calls;

  void reload(bool bypass_cache) override {
    calls.push_back(bypass_cache ? "reload bypassing cache" : "reload");
  }
  double zoom_level() const override { return level; }
  void set_zoom_level(double l) override {
    level = l;
    // The cast cuts off decimals, so 0.5 is added first to round to the nearest percent: a level
    // of 1.1 gives about 110.5, cut to 110.
    calls.push_back("zoom " + std::to_string(static_cast<int>(l * 100 + 0.5)) + "%");
  }
  void toggle_fullscreen() override { calls.push_back("fullscreen"); }
  void close_as_user() override { calls.push_back("close"); }
  void go_back() override { calls.push_back("back"); }
  void go_forward() override { calls.push_back("forward"); }
  void print() override { calls.push_back("print"); }
};

TEST(WindowKeys, EachWindowKeyReachesItsEngineCallAndTheRestGoToThePage) {
  struct Case {
    KeyPress press;
    bool taken;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {{Key::r, true}, true, {"reload"}},
      {{Key::f5}, true, {"reload"}},
      {{Key::r, true, true}, true, {"reload bypassing cache"}},
      {{Key::plus, true}, true, {"zoom 110%"}},
      {{Key::minus, true}, true, {"zoom 90%"}},
      {{Key::zero, true}, true, {"zoom 100%"}},
      {{Key::f11}, true, {"fullscreen"}},
      {{Key::w, true}, true, {"close"}},
      {{Key::q, true}, true, {"close"}},
      {{Key::left, false, false, true}, true, {"back"}},
      {{Key::right, false, false, true}, true, {"forward"}},
      {{Key::p, true}, true, {"print"}},
      {{Key::r}, false, {}},  // typing an "r"
      {{Key::other, true}, false, {}},
      {{Key::left}, false, {}},  // the page's own arrow keys
  };
  for (const Case& c : cases) {
    // A fresh target for each row starts zooming at 1.0 again; carried over, the minus row would
    // start from the 1.1 the plus row left.
    RecordingTarget target;
    ZoomSetting zoom(std::nullopt);
    EXPECT_EQ(handle_window_key(c.press, target, zoom), c.taken);
    EXPECT_EQ(target.calls, c.calls);
  }
}

TEST(WindowKeys, ZoomStepsFromTheEnginesLevel) {
  RecordingTarget target;
  target.level = 2.5;  // the page was zoomed by other means
  ZoomSetting zoom(std::nullopt);
  handle_window_key({Key::plus, true}, target, zoom);
  handle_window_key({Key::plus, true, true}, target, zoom);  // "+" with Shift on many layouts
  handle_window_key({Key::plus, true}, target, zoom);        // the top stays the top
  // The first press goes from 2.5 to 3.0; a step from 1.0 would have said 110%, as in the table
  // above. At the top the level is still set again, so three calls are recorded.
  EXPECT_EQ(target.calls, (std::vector<std::string>{"zoom 300%", "zoom 300%", "zoom 300%"}));
}

}  // namespace
}  // namespace shell
