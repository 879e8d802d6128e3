/*
 * Supplies the settings object the WebView2 loader queries while creating an environment, and
 * looks up the user's display language. The object keeps its settings as wide strings and a flag;
 * each string getter returns a fresh CoTaskMemAlloc copy, so a later setter can't change what a
 * caller already holds. The language arrives as UTF-8 and is converted once, at construction.
 */
#include "environment_options.h"

#include <vector>

#include "../src/ui_language.h"
#include "win32/utf16.h"

namespace shell::win32 {
namespace {

// A copy the caller frees with CoTaskMemFree, as the interface's strings are.
HRESULT co_copy(const std::wstring& s, LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  // The extra character is the terminating NUL, which the copy below includes: "en-US" takes (5 +
  // 1) * 2 = 12 bytes.
  const std::size_t bytes = (s.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(::CoTaskMemAlloc(bytes));
  if (*out == nullptr) return E_OUTOFMEMORY;
  std::copy(s.c_str(), s.c_str() + s.size() + 1, *out);
  return S_OK;
}

class EnvironmentOptions final : public ComObject<ICoreWebView2EnvironmentOptions> {
 public:
  explicit EnvironmentOptions(std::wstring language)
      : ComObject(IID_ICoreWebView2EnvironmentOptions), language_(std::move(language)) {}

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return co_copy(arguments_, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    // A null pointer is stored as an empty string, since assigning null to a std::wstring is
    // undefined behaviour.
    arguments_ = value != nullptr ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
    return co_copy(language_, value);
  }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override {
    language_ = value != nullptr ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return co_copy(target_version_, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    target_version_ = value != nullptr ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (allow == nullptr) return E_POINTER;
    *allow = single_sign_on_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
    single_sign_on_ = allow;
    return S_OK;
  }

 private:
  // Private, so the object can't live on the stack or be deleted by outside code; its lifetime
  // belongs to COM reference counting.
  ~EnvironmentOptions() override = default;
  std::wstring arguments_;
  std::wstring language_;
  std::wstring target_version_ = kTargetCompatibleBrowserVersion;
  BOOL single_sign_on_ = FALSE;  // the IDL's default: no single sign-on with the OS account
};

}  // namespace

ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options(const std::string& language) {
  return ComPtr<ICoreWebView2EnvironmentOptions>::adopt(new EnvironmentOptions(to_utf16(language)));
}

std::string first_preferred_ui_language() {
  ULONG count = 0, size = 0;
  // With a null buffer the call only reports the needed size, in characters including the
  // terminators.
  if (!::GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0) {
    return {};
  }
  std::vector<wchar_t> names(size);
  // Should the list outgrow the buffer between the two calls, this one fails and the result is
  // empty.
  if (!::GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) return {};
  // A list of NUL-ended names; the first one is the user's first choice.
  return ui_language_tag(to_utf8(names.data()));
}

}  // namespace shell::win32
