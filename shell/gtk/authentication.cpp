/*
 * Hooks the view's "authenticate" signal: challenge_may_ask decides from the page's address, the
 * asking host and the proxy flag, a missing address or host counting as an empty string.
 */
#include "authentication.h"

#include "../src/authentication_rules.h"
#include "posix/gobject_ptr.h"

namespace shell::gtk {

void refuse_foreign_challenges(WebKitWebView* view) {
  g_signal_connect(view, "authenticate",
                   as_callback(+[](WebKitWebView* v, WebKitAuthenticationRequest* request,
                                   gpointer) -> gboolean {
                     const char* page = webkit_web_view_get_uri(v);
                     const char* host = webkit_authentication_request_get_host(request);
                     if (challenge_may_ask(page != nullptr ? page : "", host != nullptr ? host : "",
                                           webkit_authentication_request_is_for_proxy(request))) {
                       return FALSE;  // the engine's dialog
                     }
                     // Returning TRUE only tells WebKit that the request is taken care of; without
                     // the cancel it would stay open.
                     webkit_authentication_request_cancel(request);
                     return TRUE;
                   }),
                   nullptr);
}

}  // namespace shell::gtk
