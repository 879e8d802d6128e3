/*
 * Puts built-in assets behind an ordinary http origin. One function rewrites app URLs to that
 * origin before they load; the request handler then turns each matching request back into an asset
 * path, decompresses the asset and hands the engine a response. Both directions use the same host
 * constant, so a rewritten URL is one the handler recognises.
 */
#include "builtin_host.h"

#include <windows.h>

#include <shlwapi.h>

#include "../src/backend_host.h"
#include "../src/builtin_content.h"
#include "shell/fixed_names.h"
#include "webview2_window.h"
#include "win32/utf16.h"

namespace shell::win32 {
namespace {

std::string builtin_host_prefix() { return "http://" + std::string(kBuiltinHost); }

}  // namespace

Url to_builtin_host_url(const Url& url) {
  std::string_view protocol = url.get_protocol();
  // The parser's protocol keeps its colon, hence the extra one: "app:" is four characters against
  // three for "app".
  if (protocol.size() != kBuiltinScheme.size() + 1 ||
      protocol.substr(0, kBuiltinScheme.size()) != kBuiltinScheme ||
      url.get_hostname() != "localhost") {
    return url;
  }
  std::string text = builtin_host_prefix() + std::string(url.get_pathname()) +
                     std::string(url.get_search()) + std::string(url.get_hash());
  auto mapped = parse_url(text);
  return mapped ? std::move(*mapped) : url;
}

std::optional<std::string> builtin_host_path(std::string_view uri) {
  auto url = parse_url(uri);
  if (!url || url->get_protocol() != "http:" || url->get_host() != kBuiltinHost) {
    return std::nullopt;
  }
  std::string path(url->get_pathname());
  if (path.empty() || path == "/") path = "/index.html";
  return path;
}

void WebView2Window::serve_builtin_content(ICoreWebView2Environment* environment) {
  const std::wstring filter = to_utf16(builtin_host_prefix()) + L"/*";
  view_->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  EventRegistrationToken token{};
  // The handler captures this reference, which keeps the environment alive for building later
  // responses.
  ComPtr<ICoreWebView2Environment> env(environment);
  view_->add_WebResourceRequested(
      make_handler<ICoreWebView2WebResourceRequestedEventHandler>(
          IID_ICoreWebView2WebResourceRequestedEventHandler,
          [this, env](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) -> HRESULT {
            ComPtr<ICoreWebView2WebResourceRequest> request;
            if (FAILED(args->get_Request(request.put())) || !request) return S_OK;
            LPWSTR raw = nullptr;
            if (FAILED(request->get_Uri(&raw))) return S_OK;
            const auto path = builtin_host_path(to_utf8(take_co_string(raw)));
            if (!path) return S_OK;  // not ours: the engine goes on as usual

            const BuiltinAsset* asset = find_builtin(host_.app_config().builtin_content, *path);
            // An unknown path and a failed decompression both end as an error and share the 404
            // below. Bytes therefore exist only when the asset is non-null, which the content type
            // lookup relies on.
            Result<std::vector<std::uint8_t>> bytes =
                asset != nullptr ? brotli_decompress(asset->brotli)
                                 : Result<std::vector<std::uint8_t>>(Error{"not found"});
            ComPtr<ICoreWebView2WebResourceResponse> response;
            if (!bytes) {
              env->CreateWebResourceResponse(nullptr, 404, L"Not Found",
                                             L"Content-Type: text/plain; charset=utf-8",
                                             response.put());
            } else {
              // SHCreateMemStream copies the bytes, so the vector may go when the handler returns.
              // Its reference is already ours; adopting it avoids a leak.
              ComPtr<IStream> stream = ComPtr<IStream>::adopt(::SHCreateMemStream(
                  bytes.value().data(), static_cast<UINT>(bytes.value().size())));
              const std::wstring headers = L"Content-Type: " + to_utf16(content_type_of(*asset));
              env->CreateWebResourceResponse(stream.get(), 200, L"OK", headers.c_str(),
                                             response.put());
            }
            if (response) args->put_Response(response.get());
            return S_OK;
          })
          .get(),
      &token);
}

}  // namespace shell::win32
