/*
 * Carries commands from the page to the host and scripts from the host into the bridge world. A
 * page request reaches the bridge world as a DOM event, is posted from there to on_bridge_message,
 * and goes through answer_bridge_request; the result settles the promise that the posting script
 * waits on. In the other direction run_bridge_script evaluates a script in that same isolated
 * world.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "../src/bridge_page.h"
#include "bridge_scripts.h"
#include "gtk_window.h"
#include "posix/gobject_ptr.h"

namespace shell::gtk {
namespace {

// A null `world` puts the script among the page's own scripts, a name into that isolated world.
// The content manager takes its own reference, so ours is dropped after the add.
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
                     // TRUE claims the reply, which on_bridge_message has already given by now.
                     return TRUE;
                   }),
                   this);
  add_script(content_, kBridgeWorldScript, kBridgeWorld);
  add_script(content_,
             bridge_page_script({.guard = "", .wiring = kPageTransport},
                                host_.app_config().with_global_api),
             nullptr);
}

void GtkWebWindow::on_bridge_message(JSCValue* value, WebKitScriptMessageReply* reply) {
  CharsPtr text(jsc_value_to_json(value, 0));
  // Parsing runs without exceptions: text that is no JSON gives a discarded value, which is no
  // object, so `sender` stays empty and answer_bridge_request still gets the message to answer.
  const nlohmann::json message = nlohmann::json::parse(text ? text.get() : "", nullptr, false);
  // The bridge world names the top frame's origin as it sees it.
  const std::string sender =
      message.is_object() && message.contains("origin") && message["origin"].is_string()
          ? message["origin"].get<std::string>()
          : std::string();
  // The engine's own account of the page, passed on beside the origin that the script reported.
  const char* committed = view_ != nullptr ? webkit_web_view_get_uri(view_) : nullptr;

  auto self = shared_from_this();  // a command may close this window
  webkit_script_message_reply_ref(reply);
  Result<nlohmann::json> result =
      answer_bridge_request(host_, self, message, sender, committed != nullptr ? committed : "");
  if (result) {
    // The value is built in the context the message came from, since a JSCValue belongs to one
    // context.
    JSCValue* out =
        jsc_value_new_from_json(jsc_value_get_context(value), result.value().dump().c_str());
    webkit_script_message_reply_return_value(reply, out);
    g_object_unref(out);
  } else {
    // Rejects the script's promise; the bridge world turns that into a reply with ok: false and
    // this text.
    webkit_script_message_reply_return_error_message(reply, result.error().message.c_str());
  }
  webkit_script_message_reply_unref(reply);
}

void GtkWebWindow::run_bridge_script(const std::string& script) {
  // Without a view the script is dropped, not queued.
  if (view_ == nullptr) return;
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, kBridgeWorld, nullptr, nullptr,
                                      nullptr, nullptr);
}

}  // namespace shell::gtk
