// Sign-in requests of the simulated engine (ICoreWebView2_10's BasicAuthenticationRequested).
//   {"do": "basic_auth", "uri": "https://host/path", "challenge": "Basic realm=\"x\""}
// For a proxy the URI is the proxy server's (IDL: "For proxy authentication requests, this will
// be the URI of the proxy server"). When the client neither cancels nor answers, the engine's own
// sign-in dialog appears, a real window titled "Sign in", which the test answers.
#include <thread>

#include "fake_features.h"

namespace fake {
namespace {

class Response final : public Object<ICoreWebView2BasicAuthenticationResponseStub,
                                     IID_ICoreWebView2BasicAuthenticationResponse> {
 public:
  HRESULT STDMETHODCALLTYPE get_UserName(LPWSTR* v) override {
    *v = co_string(to_utf8(user_));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_UserName(LPCWSTR v) override {
    user_ = v != nullptr ? v : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Password(LPWSTR* v) override {
    *v = co_string(to_utf8(password_));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Password(LPCWSTR v) override {
    password_ = v != nullptr ? v : L"";
    return S_OK;
  }
  bool answered() const { return !user_.empty() || !password_.empty(); }

 private:
  std::wstring user_, password_;
};

class Args final
    : public WithDeferral<Object<ICoreWebView2BasicAuthenticationRequestedEventArgsStub,
                                 IID_ICoreWebView2BasicAuthenticationRequestedEventArgs>> {
 public:
  Args(std::string uri, std::string challenge)
      : uri_(std::move(uri)), challenge_(std::move(challenge)), response_(new Response()) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override {
    *v = co_string(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Challenge(LPWSTR* v) override {
    *v = co_string(challenge_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2BasicAuthenticationResponse** v) override {
    response_->AddRef();
    *v = response_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* v) override {
    *v = cancel_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL v) override {
    cancel_ = v;
    return S_OK;
  }
  bool cancelled() const { return cancel_ != FALSE; }
  bool answered() const { return response_->answered(); }

 private:
  ~Args() override { response_->Release(); }
  std::string uri_, challenge_;
  Response* response_;
  BOOL cancel_ = FALSE;
};

const bool registered = register_step("basic_auth", [](const json& step, const Current& now) {
  auto* events = dynamic_cast<PageFeatureEvents*>(now.view);
  if (events == nullptr) return;
  const std::string uri = step.value("uri", "");
  auto* args = new Args(uri, step.value("challenge", "Basic realm=\"test\""));
  const std::size_t asked = events->basic_authentication.raise(now.view, args);
  args->then([args, uri, asked] {
    // IDL, add_BasicAuthenticationRequested: "If the host sets the Cancel property to false but
    // does not provide either UserName or Password properties on the Response property, then
    // WebView2 will show the default authentication challenge dialog prompt to the user."
    const bool dialog = !args->cancelled() && !args->answered();
    record(json{{"event", "basic_authentication"},
                {"uri", uri},
                {"asked", asked},
                {"cancelled", args->cancelled()},
                {"answered", args->answered()},
                {"dialog", dialog}});
    args->Release();
    if (dialog) {
      // The engine's dialog is its own window, not modal to the client's loop.
      std::thread([uri] {
        const std::wstring text = to_utf16(uri + " asks you to sign in.");
        ::MessageBoxW(nullptr, text.c_str(), L"Sign in", MB_OKCANCEL | MB_SETFOREGROUND);
      }).detach();
    }
  });
});

}  // namespace
}  // namespace fake
