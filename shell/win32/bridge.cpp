// The page bridge: web messages from the main frame's document, checked against the committed
// page's origin, decided by the application state's permission gate, answered with a web
// message to the same document.
#include <string>

#include <nlohmann/json.hpp>

#include "../src/app_state.h"
#include "../src/command_table.h"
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
  std::string page = kPageScriptHead;
  if (state_.config.with_global_api) page += kPageScriptGlobalApi;
  page += kPageScriptTail;
  (void)add_document_script(page);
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
  auto answer = [this, &reply] {
    if (view_) (void)view_->PostWebMessageAsJson(to_utf16(reply.dump()).c_str());
  };
  if (!message.contains("cmd") || !message["cmd"].is_string()) {
    reply["ok"] = false;
    reply["error"] = "malformed bridge request";
    answer();
    return S_OK;
  }
  const std::string command = message["cmd"].get<std::string>();
  const nlohmann::json command_args =
      message.contains("args") ? message["args"] : nlohmann::json(nullptr);

  // The sender is the top-level document; it must be the page the view has committed (a
  // document that is already being replaced names another origin and is refused).
  const std::string origin = origin_of_text(source);
  const Result<std::string> committed = current_url();
  if (!committed || origin == "null" || origin_of_text(committed.value()) != origin) {
    reply["ok"] = false;
    reply["error"] = not_allowed_message(command);
    answer();
    return S_OK;
  }

  auto self = shared_from_this();  // a command may close this window
  Result<nlohmann::json> result = state_.bridge_call(self, origin, command, command_args);
  if (result) {
    reply["ok"] = true;
    reply["value"] = result.value();
  } else {
    reply["ok"] = false;
    reply["error"] = result.error().message;
  }
  answer();
  return S_OK;
}

void WebView2Window::run_bridge_script(const std::string& script) {
  if (!view_) return;
  (void)view_->ExecuteScript(to_utf16(script).c_str(), nullptr);
}

}  // namespace shell::win32
