// Real window-manager behaviour under openbox, checked from the X server: maximized at creation
// with 1440 x 900 as the restored inner size, the minimum inner size, minimize, restore and focus.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness.h"

namespace shell::test {
namespace {

// A substring search in the printed state list, so pass the full atom name: a shortened one such
// as _NET_WM_STATE_MAXIMIZED would match either direction.
bool has_state(GtkWindow* w, const char* atom) {
  return net_wm_state(xid_of(w)).find(atom) != std::string::npos;
}

TEST(WindowGeometry, MaximizedAtCreationRestoresTo1440x900AndKeepsTheMinimum) {
  run_shell([](AppHandle& app) {
    WindowOptions o;
    o.label = "main";
    o.title = "geometry";
    o.url = url_of("about:blank");
    o.inner_size = {1440, 900};
    o.min_inner_size = LogicalSize{1000, 640};
    o.maximized = true;
    Result<Window> created = app.create_window(o);
    ASSERT_TRUE(created.ok());
    Window w = created.value();
    GtkWindow* top = toplevel_titled("geometry");
    ASSERT_NE(top, nullptr);
    // The mapped check comes first because the && stops there until the window has an X id to
    // query. The width condition needs a screen wider than 1440, and the height check below one
    // taller than 900 by more than the decorations.
    ASSERT_TRUE(pump_until([&] {
      return gtk_widget_get_mapped(GTK_WIDGET(top)) &&
             has_state(top, "_NET_WM_STATE_MAXIMIZED_VERT") &&
             has_state(top, "_NET_WM_STATE_MAXIMIZED_HORZ") &&
             client_size(xid_of(top)).width > 1440;
    }));
    const unsigned long xid = xid_of(top);
    EXPECT_GT(client_size(xid).height, 900);
    // The shell's own view of the state can lag behind the X server's, so it gets a wait of its
    // own before the geometry is read.
    ASSERT_TRUE(pump_until([&] { return w.geometry().value().maximized; }));
    WindowGeometry g = w.geometry().value();
    // While maximized, the normal size must still hold the size asked for at creation, not the
    // current one; unmaximize() returns to it.
    EXPECT_EQ(g.normal_inner_size.width, 1440);
    EXPECT_EQ(g.normal_inner_size.height, 900);
    EXPECT_NE(command_output("xprop -id " + std::to_string(xid) + " WM_NORMAL_HINTS")
                  .find("minimum size: 1000 by 640"),
              std::string::npos);
    // A picture for people to look at, written to the working directory; the command's result is
    // not checked.
    command_output("import -window root '" +
                   (std::filesystem::current_path() / "shell-geometry-maximized.png").string() +
                   "'");

    ASSERT_TRUE(w.unmaximize().ok());
    ASSERT_TRUE(pump_until([&] {
      XGeometry s = client_size(xid);
      return s.width == 1440 && s.height == 900 && !has_state(top, "_NET_WM_STATE_MAXIMIZED_VERT");
    }));
    // GTK learns the new size from its own configure event, which may come after the X server
    // already shows it.
    ASSERT_TRUE(pump_until([&] {
      WindowGeometry now = w.geometry().value();
      return !now.maximized && now.inner_size.width == 1440;
    }));
    g = w.geometry().value();
    EXPECT_EQ(g.inner_size.width, 1440);
    EXPECT_EQ(g.inner_size.height, 900);

    // Smaller than the minimum: from the shell and from another X client.
    ASSERT_TRUE(w.set_inner_size({600, 400}).ok());
    // Both sides of 600 x 400 lie below the minimum, so each is raised: 600 to 1000 and 400 to
    // 640.
    ASSERT_TRUE(pump_until([&] { return client_size(xid).width == 1000; }));
    EXPECT_EQ(client_size(xid).height, 640);
    // First moves the window off its minimum. From 1000 x 640, a clamped request and an ignored
    // one would look the same.
    command_output("xdotool windowsize " + std::to_string(xid) + " 1200 800");
    ASSERT_TRUE(pump_until([&] { return client_size(xid).width == 1200; }));
    command_output("xdotool windowsize " + std::to_string(xid) + " 300 200");
    // The result is dropped on purpose: the 300 x 200 request may be raised to the minimum or not
    // acted on at all, and both satisfy the checks below. The wait only gives a wrong size up to 3
    // s to appear.
    pump_until([&] { return client_size(xid).width != 1200; }, 3s);
    XGeometry s = client_size(xid);
    EXPECT_GE(s.width, 1000);
    EXPECT_GE(s.height, 640);
    command_output("import -window root '" +
                   (std::filesystem::current_path() / "shell-geometry-restored.png").string() +
                   "'");
  });
}

TEST(WindowGeometry, MinimizeThenUnminimizeAndFocusActivatesIt) {
  run_shell([](AppHandle& app) {
    auto make = [&](const char* label) {
      WindowOptions o;
      o.label = label;
      o.title = std::string("focus-") + label;
      o.url = url_of("about:blank");
      o.inner_size = {400, 300};
      EXPECT_TRUE(app.create_window(o).ok());
      GtkWindow* top = toplevel_titled(o.title);
      // `top` is tested inside the wait so that a missing window ends in a failed expectation
      // instead of a GTK call on null; the caller then stops on the null it gets back.
      EXPECT_TRUE(
          pump_until([&] { return top != nullptr && gtk_widget_get_mapped(GTK_WIDGET(top)); }));
      return top;
    };
    GtkWindow* main_top = make("main");
    ASSERT_NE(main_top, nullptr);
    GtkWindow* other_top = make("other");
    ASSERT_NE(other_top, nullptr);
    // The second window must really hold the focus first, or main becoming active later would
    // prove nothing.
    ASSERT_TRUE(pump_until([&] { return active_window() == xid_of(other_top); }));

    Window w = *app.get_window("main");
    ASSERT_TRUE(w.minimize().ok());
    ASSERT_TRUE(pump_until([&] { return has_state(main_top, "_NET_WM_STATE_HIDDEN"); }));
    // Checked apart from the X state, because geometry() reports what the shell knows, which may
    // change a little later.
    ASSERT_TRUE(pump_until([&] { return w.geometry().value().minimized; }));

    ASSERT_TRUE(w.unminimize().ok());
    ASSERT_TRUE(w.set_focus().ok());
    ASSERT_TRUE(pump_until([&] {
      return !has_state(main_top, "_NET_WM_STATE_HIDDEN") && active_window() == xid_of(main_top);
    }));
    EXPECT_TRUE(pump_until([&] { return !w.geometry().value().minimized; }));

    // Focus alone, from behind another window.
    ASSERT_TRUE(app.get_window("other")->set_focus().ok());
    // Puts main behind again without minimizing it, so the last set_focus() has to raise it with
    // no help from unminimize().
    ASSERT_TRUE(pump_until([&] { return active_window() == xid_of(other_top); }));
    ASSERT_TRUE(w.set_focus().ok());
    EXPECT_TRUE(pump_until([&] { return active_window() == xid_of(main_top); }));
  });
}

}  // namespace
}  // namespace shell::test
