// The page bridge: web messages from the main frame's document, checked against the committed
// page's origin, decided by the application state's permission gate, answered with a web
// message to the same document.
#include <string>

#include <nlohmann/json.hpp>

#include "../src/bridge_page.h"
#include "../src/page_origin.h"
#include "bridge_scripts.h"
#include "webview2_window.h"
#include "win32/utf16.h"

namespace shell::win32 {
namespace {

std::string origin_of_text(const std::string& uri) {
  auto url = parse_url(uri);
  return url ? origin_of(*url) : std::string("null");
}

}  // namespace

void WebView2Window::install_bridge() {
  (void)add_document_script(bridge_page_script({.guard = kPageGuard, .wiring = kPageTransport},
                                               host_.app_config().with_global_api));
  EventRegistrationToken token{};
  view_->add_WebMessageReceived(
      make_handler<ICoreWebView2WebMessageReceivedEventHandler>(
          IID_ICoreWebView2WebMessageReceivedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            return on_web_message(args);
          })
          .get(),
      &token);
}

HRESULT WebView2Window::on_web_message(ICoreWebView2WebMessageReceivedEventArgs* args) {
  LPWSTR raw_json = nullptr;
  LPWSTR raw_source = nullptr;
  if (FAILED(args->get_WebMessageAsJson(&raw_json))) return S_OK;
  const std::string text = to_utf8(take_co_string(raw_json));
  if (FAILED(args->get_Source(&raw_source))) return S_OK;
  const std::string source = to_utf8(take_co_string(raw_source));

  nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
  if (!message.is_object() || !message.contains("id") || !message["id"].is_number_integer()) {
    return S_OK;  // nothing to answer to
  }
  nlohmann::json reply{{"id", message["id"]}};
  // The sender is the top-level document, as the engine names it.
  const Result<std::string> committed = current_url();
  auto self = shared_from_this();  // a command may close this window
  Result<nlohmann::json> result = answer_bridge_request(
      host_, self, message, origin_of_text(source), committed ? committed.value() : "");
  if (result) {
    reply["ok"] = true;
    reply["value"] = result.value();
  } else {
    reply["ok"] = false;
    reply["error"] = result.error().message;
  }
  if (view_) (void)view_->PostWebMessageAsJson(to_utf16(reply.dump()).c_str());
  return S_OK;
}

void WebView2Window::run_bridge_script(const std::string& script) {
  if (!view_) return;
  (void)view_->ExecuteScript(to_utf16(script).c_str(), nullptr);
}

}  // namespace shell::win32
