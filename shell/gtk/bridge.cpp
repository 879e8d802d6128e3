#include <string>

#include <nlohmann/json.hpp>

#include "../src/app_state.h"
#include "../src/command_table.h"
#include "../src/page_origin.h"
#include "bridge_scripts.h"
#include "gtk_window.h"
#include "posix/gobject_ptr.h"

namespace shell::gtk {
namespace {

void add_script(WebKitUserContentManager* content, const std::string& source, const char* world) {
  WebKitUserScript* script =
      world != nullptr
          ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                             nullptr, nullptr)
          : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace

void GtkWebWindow::install_bridge() {
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, kBridgeHandler,
                                                                         kBridgeWorld);
  g_signal_connect(content_,
                   (std::string("script-message-with-reply-received::") + kBridgeHandler).c_str(),
                   as_callback(+[](WebKitUserContentManager*, JSCValue* value,
                                   WebKitScriptMessageReply* reply, gpointer self) -> gboolean {
                     static_cast<GtkWebWindow*>(self)->on_bridge_message(value, reply);
                     return TRUE;
                   }),
                   this);
  add_script(content_, kBridgeWorldScript, kBridgeWorld);
  std::string page = kPageScriptHead;
  if (state_.config.with_global_api) page += kPageScriptGlobalApi;
  page += kPageScriptTail;
  add_script(content_, page, nullptr);
}

void GtkWebWindow::on_bridge_message(JSCValue* value, WebKitScriptMessageReply* reply) {
  CharsPtr text(jsc_value_to_json(value, 0));
  nlohmann::json message = nlohmann::json::parse(text ? text.get() : "", nullptr, false);
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
    webkit_script_message_reply_return_error_message(reply, "malformed bridge request");
    return;
  }
  const std::string command = message["cmd"].get<std::string>();
  const nlohmann::json args = message.contains("args") ? message["args"] : nlohmann::json(nullptr);

  // The sender is the top frame of the page the view has committed. A message from a document
  // that is already being replaced names another origin and is refused.
  const char* committed = view_ != nullptr ? webkit_web_view_get_uri(view_) : nullptr;
  auto committed_url = parse_url(committed != nullptr ? committed : "");
  const std::string origin = committed_url ? origin_of(*committed_url) : "null";
  const bool same_page = message.contains("origin") && message["origin"].is_string() &&
                         message["origin"].get<std::string>() == origin;
  if (!same_page) {
    webkit_script_message_reply_return_error_message(reply, not_allowed_message(command).c_str());
    return;
  }

  auto self = shared_from_this();  // a command may close this window
  webkit_script_message_reply_ref(reply);
  Result<nlohmann::json> result = state_.bridge_call(self, origin, command, args);
  if (result) {
    JSCValue* out =
        jsc_value_new_from_json(jsc_value_get_context(value), result.value().dump().c_str());
    webkit_script_message_reply_return_value(reply, out);
    g_object_unref(out);
  } else {
    webkit_script_message_reply_return_error_message(reply, result.error().message.c_str());
  }
  webkit_script_message_reply_unref(reply);
}

void GtkWebWindow::run_bridge_script(const std::string& script) {
  if (view_ == nullptr) return;
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, kBridgeWorld, nullptr, nullptr,
                                      nullptr, nullptr);
}

}  // namespace shell::gtk
