// What every in-process shell test stands on: its own X display with openbox, a temporary HOME
// and XDG folders with a recording default handler for http, https, mailto and tel, a way to run
// a scenario inside a running shell, and helpers that pump the main loop until a condition holds.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/app.h"
#include "shell/url.h"

namespace shell::test {

using namespace std::chrono_literals;

struct Desktop {
  std::string display;           // ":N"
  std::filesystem::path root;    // the temporary HOME
  std::filesystem::path opened;  // what the default handler was asked to open, one per line
};
const Desktop& desktop();

// An absolute URL, else a page of the built-in content ("index.html"), for WindowOptions.url;
// text that is neither fails the test.
Url url_of(const std::string& text);

// Runs `scenario` as the setup hook of a real shell and ends the shell when it returns; a shell
// that does not start fails the test.
using Scenario = std::function<void(AppHandle&)>;
void run_shell(const Scenario& scenario, AppConfig config = {},
               std::vector<std::unique_ptr<Service>> services = {});

// Runs the main loop until `done` holds or `limit` passes; true when it held.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s);

// The toplevel with this title and its web view; nullptr when there is none.
GtkWindow* toplevel_titled(const std::string& title);
WebKitWebView* web_view_of(GtkWindow* window);
unsigned long xid_of(GtkWindow* window);

// Runs `body` as an async function in the page's top frame and waits for its result: the
// result as JSON text, or "error: <message>" (also after 5 s without an answer).
std::string run_js(WebKitWebView* view, const std::string& body);
// Waits until the view is not loading.
bool wait_loaded(WebKitWebView* view);

// Output of a command run by /bin/sh (test tools: xprop, xwininfo, xdotool).
std::string command_output(const std::string& command);
std::string net_wm_state(unsigned long xid);
unsigned long active_window();
struct XGeometry {
  int width = 0;
  int height = 0;
};
XGeometry client_size(unsigned long xid);

// URLs the recording default handler received, in order.
std::vector<std::string> opened_urls();
void clear_opened();

// A URL parsed for the tests; aborts the test on a bad literal.
Url url(const std::string& text);

}  // namespace shell::test
