/*
 * Answers the engine's requests for the program's own two schemes. A built-in address is turned
 * into a path, looked up in the app config's content, decompressed and handed over as a memory
 * stream with its headers; a failure on the way ends the request through fail. The asset scheme is
 * registered too, but its handler goes straight to fail.
 */
#include "builtin_scheme.h"

#include <gio/gio.h>

#include <string>

#include "../src/backend_host.h"
#include "../src/builtin_content.h"
#include "posix/gobject_ptr.h"
#include "shell/fixed_names.h"

namespace shell::gtk {
namespace {

// Each failure carries the same not-found code, a failed decompression too; only the message tells
// them apart.
void fail(WebKitURISchemeRequest* request, const std::string& message) {
  ErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str()));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void serve_builtin(WebKitURISchemeRequest* request, gpointer user_data) {
  auto* host = static_cast<BackendHost*>(user_data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  Result<std::string> path = builtin_path_of(uri != nullptr ? uri : "");
  if (!path) return fail(request, path.error().message);
  const BuiltinAsset* asset = find_builtin(host->app_config().builtin_content, path.value());
  if (asset == nullptr) return fail(request, "not found: " + path.value());
  Result<std::vector<std::uint8_t>> body = brotli_decompress(asset->brotli);
  if (!body) return fail(request, body.error().message);

  auto size = static_cast<gint64>(body.value().size());
  // g_bytes_new copies the body. The engine reads the stream after this function has returned,
  // when `body` is gone.
  BytesPtr bytes(g_bytes_new(body.value().data(), body.value().size()));
  ObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  ObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  const std::string type = content_type_of(*asset);
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  // Without a configured policy the header is left out altogether, not sent empty.
  if (host->app_config().content_security_policy) {
    soup_message_headers_append(headers, "Content-Security-Policy",
                                host->app_config().content_security_policy->c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void serve_nothing(WebKitURISchemeRequest* request, gpointer) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  fail(request, std::string("not found: ") + (uri != nullptr ? uri : ""));
}

}  // namespace

// `host` is stored as a plain pointer with no destroy notify, so it must live as long as the
// context can still deliver requests.
void register_builtin_schemes(WebKitWebContext* context, BackendHost* host) {
  const std::string builtin(kBuiltinScheme);
  const std::string asset(kAssetScheme);
  webkit_web_context_register_uri_scheme(context, builtin.c_str(), serve_builtin, host, nullptr);
  webkit_web_context_register_uri_scheme(context, asset.c_str(), serve_nothing, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure keeps the engine from treating these addresses as mixed content; CORS-enabled lets
  // cross-origin requests to them go through the usual CORS checks.
  for (const std::string& scheme : {builtin, asset}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  }
}

}  // namespace shell::gtk
