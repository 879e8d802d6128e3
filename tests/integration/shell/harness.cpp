#include "harness.h"
#include "../../../shell/gtk/backend_entry.h"
#include "shell/builtin_page.h"

#include <fcntl.h>
#include <gtest/gtest.h>
// After gtest: X11 headers define names that gtest uses.
#include <gdk/gdkx.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace shell::test {
namespace {

Desktop g_desktop;

pid_t spawn(const std::vector<std::string>& argv, int keep_fd = -1) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != keep_fd) ::close(fd);
    }
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  return pid;
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// A temporary home whose default handler for the four schemes records what it is asked to open.
void make_home(Desktop& d) {
  char pattern[] = "/tmp/shell-it-XXXXXX";
  d.root = ::mkdtemp(pattern);
  d.opened = d.root / "opened.txt";
  const auto config = d.root / ".config", data = d.root / ".local/share", cache = d.root / ".cache";
  const auto runtime = d.root / "runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  ::setenv("HOME", d.root.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");

  const auto recorder = d.root / "record-open";
  write_file(recorder, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + d.opened.string() + "'\n");
  std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
  write_file(data / "applications/test-recorder.desktop",
             "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder.string() +
                 " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;"
                 "x-scheme-handler/mailto;x-scheme-handler/tel;\nNoDisplay=true\n");
  std::string defaults = "[Default Applications]\n";
  for (const char* s : {"http", "https", "mailto", "tel"}) {
    defaults += std::string("x-scheme-handler/") + s + "=test-recorder.desktop\n";
  }
  write_file(config / "mimeapps.list", defaults);
}

// The windows openbox manages (_NET_CLIENT_LIST) on the desktop's display.
std::size_t managed_window_count() {
  const std::string list = command_output("xprop -root _NET_CLIENT_LIST");
  const auto hash = list.find('#');
  if (hash == std::string::npos) return 0;
  std::size_t n = 0;
  for (auto at = list.find("0x", hash); at != std::string::npos; at = list.find("0x", at + 2)) ++n;
  return n;
}

class DesktopEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // A death test's child re-runs the environment but ends with _Exit, which would leave its
    // own Xvfb and openbox behind; it needs no display anyway.
    if (!GTEST_FLAG_GET(internal_run_death_test).empty()) return;
    make_home(g_desktop);
    // Never a low number: :0 and its neighbours are people's own desktops, and Xvfb's own choice
    // starts from 0. Parallel runs start at different numbers and step past those in use.
    const int first = 100 + static_cast<int>(::getpid() % 800);
    std::string number;
    for (int n = first; n < first + 200 && number.empty(); ++n) {
      std::error_code ignored;
      if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock", ignored)) continue;
      int fds[2];
      ASSERT_EQ(::pipe(fds), 0);
      std::string name = ":";
      name += std::to_string(n);
      xvfb_ = spawn({"Xvfb", name, "-displayfd", std::to_string(fds[1]), "-screen", "0",
                     "1920x1080x24", "-nolisten", "tcp", "-noreset"},
                    fds[1]);
      ::close(fds[1]);
      // The number comes back once the server is ready; end of file means it gave up on n.
      char c = 0;
      while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
      ::close(fds[0]);
      if (number.empty()) {
        ::waitpid(xvfb_, nullptr, 0);
        xvfb_ = -1;
      }
    }
    ASSERT_FALSE(number.empty()) << "Xvfb did not start on any of :" << first << " and after";
    g_desktop.display = ":" + number;
    ::setenv("DISPLAY", g_desktop.display.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    openbox_ = spawn({"openbox", "--sm-disable"});
    // openbox announces itself on the root window before it has finished starting, and a window
    // mapped in between (seconds on a machine without a font cache yet) is never managed. Ready
    // is when it has managed a probe window; a probe whose map was lost is replaced.
    auto deadline = std::chrono::steady_clock::now() + 15s;
    while (command_output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") ==
           std::string::npos) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "openbox did not start";
      ::usleep(20000);
    }
    deadline = std::chrono::steady_clock::now() + 60s;
    bool managed = false;
    while (!managed) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "openbox managed no window";
      const pid_t probe = spawn({"xev", "-name", "orvane-wm-probe", "-geometry", "16x16+0+0"});
      const auto give_up = std::chrono::steady_clock::now() + 2s;
      while (!(managed = managed_window_count() > 0) &&
             std::chrono::steady_clock::now() < give_up) {
        ::usleep(20000);
      }
      ::kill(probe, SIGTERM);
      ::waitpid(probe, nullptr, 0);
    }
    // Gone again before a test starts: tests look at the managed windows.
    while (managed_window_count() > 0) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the probe window stayed";
      ::usleep(20000);
    }
  }
  void TearDown() override {
    for (pid_t pid : {openbox_, xvfb_}) {
      if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
      }
    }
    std::error_code ignored;
    std::filesystem::remove_all(g_desktop.root, ignored);
  }

 private:
  pid_t xvfb_ = -1;
  pid_t openbox_ = -1;
};

}  // namespace

const Desktop& desktop() { return g_desktop; }

Url url_of(const std::string& text) {
  if (auto url = parse_url(text)) return std::move(*url);
  if (auto page = builtin_page_url(text)) return std::move(*page);
  ADD_FAILURE() << "not a URL: " << text;
  return *parse_url("about:blank");
}

void run_shell(const Scenario& scenario, AppConfig config,
               std::vector<std::unique_ptr<Service>> services) {
  Shell shell;
  for (auto& s : services) shell.register_service(std::move(s));
  shell.set_setup([&scenario](AppHandle& app) -> Result<void> {
    scenario(app);
    app.exit(::testing::Test::HasFailure() ? 1 : 0);
    return ok();
  });
  if (config.identifier.empty()) config.identifier = "org.orvane.shell-test";
  std::string program = "shell-test";
  char* argv[] = {program.data(), nullptr};
  Result<int> outcome = shell.run_until_exit(std::move(config), 1, argv);
  if (!outcome) ADD_FAILURE() << "the shell did not run: " << outcome.error().message;
}

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Conditions outside the loop (files, X properties) need a wake-up now and then.
  guint tick = g_timeout_add(
      10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  bool held = done();
  while (!held && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
    held = done();
  }
  g_source_remove(tick);
  return held;
}

GtkWindow* toplevel_titled(const std::string& title) {
  GList* all = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* l = all; l != nullptr; l = l->next) {
    auto* w = GTK_WINDOW(l->data);
    const char* t = gtk_window_get_title(w);
    if (t != nullptr && title == t) found = w;
  }
  g_list_free(all);
  return found;
}

WebKitWebView* web_view_of(GtkWindow* window) {
  if (window == nullptr) return nullptr;
  // The web view may sit in containers that draw panels over it (an overlay).
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
  while (child != nullptr && !WEBKIT_IS_WEB_VIEW(child) && GTK_IS_BIN(child)) {
    child = gtk_bin_get_child(GTK_BIN(child));
  }
  return child != nullptr && WEBKIT_IS_WEB_VIEW(child) ? WEBKIT_WEB_VIEW(child) : nullptr;
}

unsigned long xid_of(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk != nullptr ? gdk_x11_window_get_xid(gdk) : 0;
}

std::string run_js(WebKitWebView* view, const std::string& body) {
  struct Outcome {
    bool done = false;
    std::string text;
  };
  // Shared with the callback, which may come after we stopped waiting.
  auto outcome = std::make_shared<Outcome>();
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Outcome>> owner(
            static_cast<std::shared_ptr<Outcome>*>(data));
        Outcome& o = **owner;
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        if (value == nullptr) {
          o.text = std::string("error: ") + (error != nullptr ? error->message : "?");
          if (error != nullptr) g_error_free(error);
        } else {
          char* json = jsc_value_to_json(value, 0);
          o.text = json != nullptr ? json : "undefined";
          g_free(json);
          g_object_unref(value);
        }
        o.done = true;
      },
      new std::shared_ptr<Outcome>(outcome));
  // A call made while the document is being replaced can be dropped by the engine: give up on
  // it after a while; callers that poll then simply ask again.
  if (!pump_until([&] { return outcome->done; }, 5s)) return "error: timed out";
  return outcome->text;
}

bool wait_loaded(WebKitWebView* view) {
  return pump_until([view] { return !webkit_web_view_is_loading(view); });
}

std::string command_output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    out.append(buffer.data(), n);
  ::pclose(pipe);
  return out;
}

std::string net_wm_state(unsigned long xid) {
  return command_output("xprop -id " + std::to_string(xid) + " _NET_WM_STATE");
}

unsigned long active_window() {
  std::string out = command_output("xprop -root _NET_ACTIVE_WINDOW");
  auto at = out.find("0x");
  return at == std::string::npos ? 0 : std::stoul(out.substr(at), nullptr, 16);
}

XGeometry client_size(unsigned long xid) {
  std::istringstream in(command_output("xwininfo -id " + std::to_string(xid)));
  XGeometry g;
  for (std::string line; std::getline(in, line);) {
    if (auto at = line.find("Width:"); at != std::string::npos)
      g.width = std::stoi(line.substr(at + 6));
    if (auto at = line.find("Height:"); at != std::string::npos)
      g.height = std::stoi(line.substr(at + 7));
  }
  return g;
}

std::vector<std::string> opened_urls() {
  std::vector<std::string> out;
  std::ifstream in(g_desktop.opened);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

void clear_opened() {
  std::error_code ignored;
  std::filesystem::remove(g_desktop.opened, ignored);
}

Url url(const std::string& text) {
  auto parsed = parse_url(text);
  if (!parsed) {
    ADD_FAILURE() << "bad URL literal " << text;
    return *parse_url("about:blank");
  }
  return *parsed;
}

}  // namespace shell::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The backend is linked in here; the program loads it as a module instead.
  shell::set_backend_factory(&shell::gtk::make_gtk_backend);
  ::testing::AddGlobalTestEnvironment(new shell::test::DesktopEnvironment);
  return RUN_ALL_TESTS();
}
