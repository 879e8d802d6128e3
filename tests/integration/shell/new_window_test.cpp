// Requests for a new window never open one in the client: http, https, mailto and tel go to the
// user's default handler (here a recorder), everything else is dropped, and none of them asks the
// navigation hook.
#include <gtest/gtest.h>

#include "harness.h"
#include "http_server.h"

namespace shell::test {
namespace {

int toplevel_count() {
  GList* all = gtk_window_list_toplevels();
  int n = 0;
  for (GList* l = all; l != nullptr; l = l->next) {
    if (gtk_widget_get_visible(GTK_WIDGET(l->data))) ++n;
  }
  g_list_free(all);
  return n;
}

TEST(NewWindow, OpensWithTheDefaultHandlerOrNotAtAll) {
  HttpServer server;
  const std::string ctrl = server.url("127.0.0.3", "/ctrl");
  server.put("/page", {200,
                       "<title>page</title>"
                       "<a id=blank target=_blank href='https://example.com/blank?a=1#f'>b</a>"
                       "<a id=blankapp target=_blank href='other-app:x'>o</a>"
                       "<a id=big href='" +
                           ctrl + "' style='display:block;position:fixed;inset:0'>c</a>"});
  std::vector<std::string> hook_calls;
  clear_opened();
  run_shell([&](AppHandle& app) {
    WindowOptions o;
    o.label = "main";
    o.title = "new-window";
    o.url = url_of(server.url("127.0.0.1", "/page"));
    o.navigation_hook = [&](const Url& u) {
      hook_calls.emplace_back(u.get_href());
      return u.get_hostname() == "127.0.0.1";
    };
    ASSERT_TRUE(app.create_window(o).ok());
    GtkWindow* top = toplevel_titled("new-window");
    WebKitWebView* view = web_view_of(top);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(wait_loaded(view));
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(top)); }));
    auto opened = [](std::size_t n) {
      return pump_until([n] { return opened_urls().size() >= n; });
    };

    run_js(view, "document.getElementById('blankapp').click();");  // dropped: not one of the four
    run_js(view, "document.getElementById('blank').click();");
    ASSERT_TRUE(opened(1));
    run_js(view, "window.open('mailto:someone@example.com?subject=hi');");
    ASSERT_TRUE(opened(2));
    run_js(view, "window.open('tel:+381111222');");
    ASSERT_TRUE(opened(3));
    // A real Ctrl-click on a link, through the X server.
    const std::string xid = std::to_string(xid_of(top));
    command_output("xdotool mousemove --window " + xid +
                   " 200 200 keydown ctrl click 1 keyup ctrl");
    ASSERT_TRUE(opened(4));
    run_js(view, "document.getElementById('blankapp').click();");
    EXPECT_EQ(run_js(view, "return document.title;"), "\"page\"");

    EXPECT_EQ(opened_urls(), (std::vector<std::string>{"https://example.com/blank?a=1#f",
                                                       "mailto:someone@example.com?subject=hi",
                                                       "tel:+381111222", ctrl}));
    EXPECT_EQ(hook_calls, std::vector<std::string>{server.url("127.0.0.1", "/page")});
    EXPECT_FALSE(server.saw("127.0.0.3", "/ctrl"));
    EXPECT_EQ(toplevel_count(), 1);
  });
}

}  // namespace
}  // namespace shell::test
