// Pure decisions of the WebView2 backend that need the SDK's header, run under Wine.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "check.h"
#include "download_provenance.h"
#include "proxy_settings.h"
#include "script_dialog_rule.h"
#include "virtual_key.h"
#include "web_error_status.h"

namespace {

int check_network_failures() {
  struct Case {
    COREWEBVIEW2_WEB_ERROR_STATUS status;
    const char* name;
    bool network;
  };
// Builds the enumerator and its printed name from one word, so the two can't drift apart:
// CASE(TIMEOUT, true) gives COREWEBVIEW2_WEB_ERROR_STATUS_TIMEOUT, "TIMEOUT" and true.
#define CASE(Name, network) \
  { COREWEBVIEW2_WEB_ERROR_STATUS_##Name, #Name, network }
  const Case cases[] = {
      CASE(HOST_NAME_NOT_RESOLVED, true),
      CASE(CANNOT_CONNECT, true),
      CASE(CONNECTION_ABORTED, true),
      CASE(CONNECTION_RESET, true),
      CASE(DISCONNECTED, true),
      CASE(TIMEOUT, true),
      CASE(SERVER_UNREACHABLE, true),
      // Our own refusals, and a navigation that another replaced, complete so.
      CASE(OPERATION_CANCELED, false),
      // What a page the server answered with an HTTP error status reports.
      CASE(UNKNOWN, false),
      CASE(CERTIFICATE_COMMON_NAME_IS_INCORRECT, false),
      CASE(CERTIFICATE_EXPIRED, false),
      CASE(CERTIFICATE_IS_INVALID, false),
      CASE(ERROR_HTTP_INVALID_SERVER_RESPONSE, false),
      CASE(REDIRECT_FAILED, false),
      CASE(UNEXPECTED_ERROR, false),
      CASE(VALID_AUTHENTICATION_CREDENTIALS_REQUIRED, false),
  };
#undef CASE
  for (const Case& c : cases) {
    // The text states the expected answer, so for TIMEOUT it reads "TIMEOUT is a network failure".
    WIN32_CHECK(shell::win32::is_network_failure(c.status) == c.network,
                std::string(c.name) + (c.network ? " is a network failure" : " is not one"));
  }
  return win32_test::exit_status();
}

// Which navigation led to a download: the latest recent one of its URL.
int check_download_provenance() {
  using shell::win32::DownloadProvenance;
  using shell::win32::DownloadSource;
  using namespace std::chrono_literals;
  // Times are made up from a fixed start, so the cases need no waiting and don't depend on the
  // real clock. The hour keeps t0 apart from a default-constructed time point.
  const auto t0 = DownloadProvenance::Clock::time_point{} + 1h;
  const std::string file = "https://app.example.com/export/report.csv";
  struct Case {
    const char* what;
    // Replays the navigations that come before the download, in order, into a fresh tracker.
    std::function<void(DownloadProvenance&)> feed;
    // How long after t0 the download is asked about; the age of a navigation is this minus its own
    // offset.
    std::chrono::seconds at;
    DownloadSource source;
    bool allowed;
    // The input number expected back: the one given to main_frame_navigation, or 0 when no user
    // input or no main-frame navigation stands behind the download.
    std::uint64_t input;
  };
  const Case cases[] = {
      {"nothing led to it", [](auto&) {}, 0s, DownloadSource::no_navigation, false, 0},
      {"the user's main-frame navigation",
       [&](auto& p) { p.main_frame_navigation(1, file, true, 7, t0); }, 1s,
       DownloadSource::main_frame_navigation, true, 7},
      {"a page script's main-frame navigation",
       [&](auto& p) { p.main_frame_navigation(1, file, true, 0, t0); }, 1s,
       DownloadSource::main_frame_navigation, true, 0},
      {"an iframe's navigation", [&](auto& p) { p.frame_navigation(file, t0); }, 1s,
       DownloadSource::frame_navigation, false, 0},
      {"a redirect keeps the gesture of its navigation's start",
       [&](auto& p) {
         // Both calls carry navigation number 4, so the second counts as a redirect of the first.
         // The download's URL matches only the second, whose own input is 0, yet 9 is expected
         // because the first call's input stays with the number.
         p.main_frame_navigation(4, "https://app.example.com/export", true, 9, t0);
         p.main_frame_navigation(4, file, true, 0, t0 + 100ms);
       },
       1s, DownloadSource::main_frame_navigation, true, 9},
      {"another navigation's gesture does not carry",
       [&](auto& p) {
         // The same calls as in the redirect case, except that the second has number 5. It is then
         // a navigation of its own, and its input stays 0 instead of becoming 9.
         p.main_frame_navigation(4, "https://app.example.com/export", true, 9, t0);
         p.main_frame_navigation(5, file, true, 0, t0 + 100ms);
       },
       1s, DownloadSource::main_frame_navigation, true, 0},
      {"the latest of an iframe's and the main frame's wins (iframe last)",
       [&](auto& p) {
         // Both navigations match the URL and are recent at 2s, so only their times decide. The
         // iframe's is a second newer, and its answer (not allowed, input 0) replaces the main
         // frame's entirely.
         p.main_frame_navigation(1, file, true, 7, t0);
         p.frame_navigation(file, t0 + 1s);
       },
       2s, DownloadSource::frame_navigation, false, 0},
      {"the latest of an iframe's and the main frame's wins (main frame last)",
       [&](auto& p) {
         p.frame_navigation(file, t0);
         p.main_frame_navigation(1, file, true, 7, t0 + 1s);
       },
       2s, DownloadSource::main_frame_navigation, true, 7},
      {"a navigation the hook refused",
       [&](auto& p) { p.main_frame_navigation(1, file, false, 7, t0); }, 1s,
       DownloadSource::main_frame_navigation, false, 7},
      {"the main frame's current navigation, its server slow to answer",
       [&](auto& p) { p.main_frame_navigation(1, file, true, 7, t0); }, 14s,
       DownloadSource::main_frame_navigation, true, 7},
      {"the current navigation, past the time a load may wait for its answer",
       [&](auto& p) { p.main_frame_navigation(1, file, true, 7, t0); }, 16s,
       DownloadSource::no_navigation, false, 0},
      {"too old to have led to it, a newer navigation since",
       [&](auto& p) {
         // At 11s this navigation is too old because number 2 has replaced it as the main frame's
         // current one. Without a successor the same navigation still counts at 14s and stops
         // counting by 16s, so two different age limits are at work.
         p.main_frame_navigation(1, file, true, 7, t0);
         p.main_frame_navigation(2, "https://app.example.com/next", true, 0, t0 + 1s);
       },
       11s, DownloadSource::no_navigation, false, 0},
      {"an iframe's navigation too old to have led to it",
       [&](auto& p) {
         // The main frame's navigation here has another URL, so it can't answer for the file. The
         // iframe's matches but gets no longer allowance for being the latest: at 11s it has
         // expired.
         p.main_frame_navigation(1, "https://app.example.com/", true, 0, t0);
         p.frame_navigation(file, t0);
       },
       11s, DownloadSource::no_navigation, false, 0},
      {"another URL", [&](auto& p) { p.main_frame_navigation(1, file + "x", true, 7, t0); }, 1s,
       DownloadSource::no_navigation, false, 0},
  };
  for (const Case& c : cases) {
    // A new tracker for each case, since navigations left from an earlier one could match the same
    // URL.
    DownloadProvenance p;
    c.feed(p);
    const auto o = p.origin_of(file, t0 + c.at);
    WIN32_CHECK(o.source == c.source && o.allowed == c.allowed && o.input == c.input, c.what);
  }
  // Only the last few dozen are kept.
  DownloadProvenance p;
  // The navigation sought goes in first and 40 others follow at the same instant. The question is
  // also asked at t0, so age can't explain its absence: it must have been pushed out by number.
  p.main_frame_navigation(1, file, true, 7, t0);
  for (int i = 0; i < 40; ++i) p.frame_navigation("https://ads.example/" + std::to_string(i), t0);
  WIN32_CHECK(p.origin_of(file, t0).source == DownloadSource::no_navigation, "kept too many");
  return win32_test::exit_status();
}

int check_proxy_hosts() {
  using shell::win32::proxy_hosts;
  using V = std::vector<std::string>;
  // The rules shown here: ports and schemes are dropped, hosts come out in lower case and in the
  // order of the setting, and a repeated host is listed once, as with a.example on ports 80 and
  // 8443. Entries may be parted by semicolons or spaces. An IPv6 address keeps its brackets, and
  // an entry with a port but no host, such as "https=:443", yields nothing.
  const std::pair<const char*, V> cases[] = {
      {"", V{}},
      {"proxy.corp.example:3128", V{"proxy.corp.example"}},
      {"Proxy.Corp.Example", V{"proxy.corp.example"}},
      {"http=a.example:80;https=b.example:443", V{"a.example", "b.example"}},
      {"http=a.example:80;https=a.example:8443", V{"a.example"}},
      {"http://a.example:80 socks=s.example:1080", V{"a.example", "s.example"}},
      {"[::1]:8080", V{"[::1]"}},
      {"https=:443;;", V{}},
  };
  for (const auto& [setting, want] : cases) {
    WIN32_CHECK(proxy_hosts(setting) == want, std::string("proxy setting \"") + setting + "\"");
  }
  return win32_test::exit_status();
}

int check_virtual_keys() {
  using shell::Key;
  using shell::win32::key_of_virtual_key;
  // Keys with a twin on the numeric pad must give the same result from both, as VK_OEM_PLUS and
  // VK_ADD do. Virtual key codes of letters equal their capitals, so 'r' (0x72) is really the code
  // of VK_F3 and must not be taken for the R key. Keys without a meaning of their own map to
  // Key::other.
  const std::pair<UINT, Key> cases[] = {
      {'R', Key::r},
      {VK_F5, Key::f5},
      {VK_OEM_PLUS, Key::plus},
      {VK_ADD, Key::plus},
      {VK_OEM_MINUS, Key::minus},
      {VK_SUBTRACT, Key::minus},
      {'0', Key::zero},
      {VK_NUMPAD0, Key::zero},
      {VK_F11, Key::f11},
      {'Q', Key::q},
      {'W', Key::w},
      {'P', Key::p},
      {VK_LEFT, Key::left},
      {VK_RIGHT, Key::right},
      {'F', Key::other},
      {VK_F12, Key::other},
      {'r', Key::other},
      {VK_BROWSER_BACK, Key::other},
  };
  for (const auto& [vk, key] : cases) {
    WIN32_CHECK(key_of_virtual_key(vk) == key, "virtual key " + std::to_string(vk));
  }
  return win32_test::exit_status();
}

}  // namespace

// Which frames' script dialogs are shown: the brand's page and its frames of its own origin.
int check_script_dialog_origins() {
  // Looks at scheme and host but not at the port. The case on port 8443 therefore passes this
  // test, and has to be turned down by comparing the frame's origin with that of the committed
  // page.
  const std::function<bool(const shell::Url&)> brand = [](const shell::Url& url) {
    return url.get_protocol() == "https:" && url.get_hostname() == "app.talvernfunded.com";
  };
  const std::string page = "https://app.talvernfunded.com/desk";
  struct Case {
    const char* what;
    // The URI of the frame that opens the dialog, then that of the page committed in the main
    // frame.
    std::string frame, committed;
    bool shown;
  };
  // Frame and page must both hold up. Equal origins aren't enough, as the http brand page and the
  // other site's page show, and neither is the brand's page alone, as its foreign frames show. The
  // blob: frame is refused although its URI contains the brand's origin.
  const Case cases[] = {
      {"the page itself", page, page, true},
      {"a frame of the page's origin", "https://app.talvernfunded.com/widgets/clock.html", page,
       true},
      {"its host in capitals", "https://APP.TalvernFunded.com/desk", page, true},
      {"user information is no part of the origin", "https://user@app.talvernfunded.com/", page,
       true},
      {"another site's frame", "https://ads.example/frame.html", page, false},
      {"a subdomain of the brand", "https://pay.app.talvernfunded.com/", page, false},
      {"the brand's host on another port", "https://app.talvernfunded.com:8443/", page, false},
      {"the brand's host over http in the https page", "http://app.talvernfunded.com/desk", page,
       false},
      {"an http brand page", "http://app.talvernfunded.com/desk",
       "http://app.talvernfunded.com/desk", false},
      {"the start page", "http://app.localhost/index.html", "http://app.localhost/index.html",
       false},
      {"another site's page", "https://ads.example/", "https://ads.example/", false},
      {"a srcdoc frame (its origin is not in its URI)", "about:srcdoc", page, false},
      {"an about:blank frame", "about:blank", page, false},
      {"a data: frame", "data:text/html,<script>alert(1)</script>", page, false},
      {"a blob: frame", "blob:https://app.talvernfunded.com/7d1c-44", page, false},
      {"no URI from the engine", "", page, false},
      {"not a URL", "app.talvernfunded.com", page, false},
      {"no committed page", page, "", false},
  };
  for (const Case& c : cases) {
    WIN32_CHECK(shell::script_dialog_may_show(c.frame, c.committed, brand) == c.shown,
                std::string(c.what) + (c.shown ? ": shown" : ": not shown"));
  }
  // The same page and frame are shown when the brand test is given, so here only its absence
  // decides. An empty std::function throws when called, so the rule has to look for one before
  // using it.
  WIN32_CHECK(!shell::script_dialog_may_show(page, page, nullptr),
              "no page is the application's own: not shown");
  return win32_test::exit_status();
}

// Runs one group per process, named by the first argument, and returns that group's result as the
// exit code. A missing or unknown name ends with 64, so a misspelt group can't pass as a success.
int main(int argc, char** argv) {
  const std::string group = argc > 1 ? argv[1] : "";
  if (group == "network-failures") return check_network_failures();
  if (group == "download-provenance") return check_download_provenance();
  if (group == "proxy-hosts") return check_proxy_hosts();
  if (group == "virtual-keys") return check_virtual_keys();
  if (group == "script-dialog-origins") return check_script_dialog_origins();
  std::fprintf(stderr, "unknown check group \"%s\"\n", group.c_str());
  return 64;
}
