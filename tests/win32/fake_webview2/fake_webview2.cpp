// A simulated WebView2 engine for the client's tests: a WebView2Loader.dll that exports
// CreateCoreWebView2EnvironmentWithOptions and implements the SDK's interfaces that the client
// uses (environment, controller, web view, settings, the event arguments), every other method
// answering E_NOTIMPL. It is driven by a script of JSON lines that the test writes and names in
// ORVANE_FAKE_WEBVIEW2_SCRIPT, and it records what the client did, one JSON object a line, in
// the file named by ORVANE_FAKE_WEBVIEW2_RECORD. Only this test fixture reads those variables.
//
// Like the real engine, it raises events later, from the thread's message loop, never inside the
// call that caused them: one engine task or one script step per tick of a 10 ms timer.
#include <windows.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "webview2_stubs.h"

namespace {

using nlohmann::json;

std::string to_utf8(std::wstring_view w) {
  if (w.empty()) return {};
  int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                        nullptr);
  return out;
}

std::wstring to_utf16(std::string_view s) {
  if (s.empty()) return {};
  int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

std::wstring env(const wchar_t* name) {
  const DWORD n = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return {};
  std::wstring v(n, L'\0');
  v.resize(::GetEnvironmentVariableW(name, v.data(), n));
  return v;
}

LPWSTR co_string(std::string_view s) {
  const std::wstring w = to_utf16(s);
  auto* out = static_cast<LPWSTR>(::CoTaskMemAlloc((w.size() + 1) * sizeof(wchar_t)));
  if (out != nullptr) std::copy(w.c_str(), w.c_str() + w.size() + 1, out);
  return out;
}

void record(json entry) {
  static const std::wstring path = env(L"ORVANE_FAKE_WEBVIEW2_RECORD");
  if (path.empty()) return;
  entry["t"] = ::GetTickCount();
  std::ofstream out(std::filesystem::path(path), std::ios::app | std::ios::binary);
  out << entry.dump() << '\n';
}

// IUnknown for one interface of the SDK, on top of its generated stub.
template <class Stub, const IID& Iid>
class Object : public Stub {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == Iid) {
      *out = static_cast<Stub*>(this);
      this->AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~Object() = default;

 private:
  std::atomic<ULONG> refs_{1};
};

// Handlers of one event, by registration token.
template <class Handler>
struct Event {
  std::vector<std::pair<INT64, Handler*>> handlers;
  INT64 next = 1;
  HRESULT add(Handler* h, EventRegistrationToken* token) {
    if (h == nullptr) return E_INVALIDARG;
    h->AddRef();
    handlers.emplace_back(next, h);
    if (token != nullptr) token->value = next;
    ++next;
    return S_OK;
  }
  HRESULT remove(EventRegistrationToken token) {
    for (auto it = handlers.begin(); it != handlers.end(); ++it) {
      if (it->first == token.value) {
        it->second->Release();
        handlers.erase(it);
        break;
      }
    }
    return S_OK;
  }
  template <class... A>
  std::size_t raise(A... args) {
    auto copy = handlers;
    for (auto& [t, h] : copy) h->Invoke(args...);
    return copy.size();
  }
};

// The engine's work queue and the script, run on the thread that created the environment.
struct Engine {
  std::deque<std::function<void()>> tasks;
  std::vector<json> steps;
  std::size_t next_step = 0;
  std::optional<DWORD> sleep_until;
  std::optional<DWORD> wait_window_until;
  UINT_PTR timer = 0;
  int navigate_calls = 0;
};

Engine& engine() {
  static Engine e;
  return e;
}

void post(std::function<void()> task) { engine().tasks.push_back(std::move(task)); }

class Response final
    : public Object<ICoreWebView2WebResourceResponseStub, IID_ICoreWebView2WebResourceResponse> {
 public:
  Response(IStream* content, int status, std::wstring reason, std::wstring headers)
      : content_(content),
        status_(status),
        reason_(std::move(reason)),
        headers_(std::move(headers)) {
    if (content_ != nullptr) content_->AddRef();
  }
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override {
    *status = status_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    *content = content_;
    if (content_ != nullptr) content_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) override {
    *reason = co_string(to_utf8(reason_));
    return S_OK;
  }
  json describe() const {
    std::string body;
    if (content_ != nullptr) {
      LARGE_INTEGER zero{};
      content_->Seek(zero, STREAM_SEEK_SET, nullptr);
      char buf[4096];
      ULONG got = 0;
      while (SUCCEEDED(content_->Read(buf, sizeof buf, &got)) && got > 0) body.append(buf, got);
    }
    return json{{"status", status_}, {"headers", to_utf8(headers_)}, {"body", body}};
  }

 private:
  ~Response() override {
    if (content_ != nullptr) content_->Release();
  }
  IStream* content_;
  int status_;
  std::wstring reason_, headers_;
};

class Request final
    : public Object<ICoreWebView2WebResourceRequestStub, IID_ICoreWebView2WebResourceRequest> {
 public:
  explicit Request(std::string uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = co_string(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override {
    *method = co_string("GET");
    return S_OK;
  }

 private:
  std::string uri_;
};

class ResourceArgs final : public Object<ICoreWebView2WebResourceRequestedEventArgsStub,
                                         IID_ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  ResourceArgs(std::string uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
      : request_(new Request(std::move(uri))), context_(context) {}
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
    request_->AddRef();
    *request = request_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override {
    *response = response_;
    if (response_ != nullptr) response_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
    if (response != nullptr) response->AddRef();
    if (response_ != nullptr) response_->Release();
    response_ = response;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* c) override {
    *c = context_;
    return S_OK;
  }
  ICoreWebView2WebResourceResponse* response() const { return response_; }

 private:
  ~ResourceArgs() override {
    request_->Release();
    if (response_ != nullptr) response_->Release();
  }
  Request* request_;
  ICoreWebView2WebResourceResponse* response_ = nullptr;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
};

class StartingArgs final : public Object<ICoreWebView2NavigationStartingEventArgsStub,
                                         IID_ICoreWebView2NavigationStartingEventArgs> {
 public:
  StartingArgs(std::string uri, bool redirect, UINT64 id, bool user)
      : uri_(std::move(uri)), redirect_(redirect), id_(id), user_(user) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = co_string(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* v) override {
    *v = user_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* v) override {
    *v = redirect_;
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
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
    *id = id_;
    return S_OK;
  }
  bool cancelled() const { return cancel_ != FALSE; }

 private:
  std::string uri_;
  bool redirect_;
  UINT64 id_;
  bool user_;
  BOOL cancel_ = FALSE;
};

class CompletedArgs final : public Object<ICoreWebView2NavigationCompletedEventArgsStub,
                                          IID_ICoreWebView2NavigationCompletedEventArgs> {
 public:
  CompletedArgs(bool success, COREWEBVIEW2_WEB_ERROR_STATUS status, UINT64 id)
      : success_(success), status_(status), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* v) override {
    *v = success_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* s) override {
    *s = status_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
    *id = id_;
    return S_OK;
  }

 private:
  bool success_;
  COREWEBVIEW2_WEB_ERROR_STATUS status_;
  UINT64 id_;
};

class NewWindowArgs final : public Object<ICoreWebView2NewWindowRequestedEventArgsStub,
                                          IID_ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  NewWindowArgs(std::string uri, bool user) : uri_(std::move(uri)), user_(user) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = co_string(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* w) override {
    new_window_set_ = w != nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** w) override {
    *w = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL v) override {
    handled_ = v;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* v) override {
    *v = handled_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* v) override {
    *v = user_;
    return S_OK;
  }
  bool handled() const { return handled_ != FALSE; }
  bool new_window_set() const { return new_window_set_; }

 private:
  std::string uri_;
  bool user_;
  BOOL handled_ = FALSE;
  bool new_window_set_ = false;
};

class MessageArgs final : public Object<ICoreWebView2WebMessageReceivedEventArgsStub,
                                        IID_ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  MessageArgs(std::string source, std::string json_text)
      : source_(std::move(source)), json_(std::move(json_text)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override {
    *source = co_string(source_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* text) override {
    *text = co_string(json_);
    return S_OK;
  }

 private:
  std::string source_, json_;
};

class PermissionArgs final : public Object<ICoreWebView2PermissionRequestedEventArgsStub,
                                           IID_ICoreWebView2PermissionRequestedEventArgs> {
 public:
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_PERMISSION_STATE* s) override {
    *s = state_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE s) override {
    state_ = s;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* k) override {
    *k = COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS;
    return S_OK;
  }
  COREWEBVIEW2_PERMISSION_STATE state() const { return state_; }

 private:
  COREWEBVIEW2_PERMISSION_STATE state_ = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
};

class ProcessFailedArgs final : public Object<ICoreWebView2ProcessFailedEventArgsStub,
                                              IID_ICoreWebView2ProcessFailedEventArgs> {
 public:
  explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind) : kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* k) override {
    *k = kind_;
    return S_OK;
  }

 private:
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

class Settings final : public Object<ICoreWebView2SettingsStub, IID_ICoreWebView2Settings> {
 public:
#define FAKE_SETTING(Name)                                                      \
  HRESULT STDMETHODCALLTYPE put_##Name(BOOL v) override {                       \
    record(json{{"event", "setting"}, {"name", #Name}, {"value", v != FALSE}}); \
    return S_OK;                                                                \
  }                                                                             \
  HRESULT STDMETHODCALLTYPE get_##Name(BOOL* v) override {                      \
    *v = TRUE;                                                                  \
    return S_OK;                                                                \
  }
  FAKE_SETTING(IsScriptEnabled)
  FAKE_SETTING(IsWebMessageEnabled)
  FAKE_SETTING(AreDefaultScriptDialogsEnabled)
  FAKE_SETTING(IsStatusBarEnabled)
  FAKE_SETTING(AreDevToolsEnabled)
  FAKE_SETTING(AreDefaultContextMenusEnabled)
  FAKE_SETTING(AreHostObjectsAllowed)
  FAKE_SETTING(IsZoomControlEnabled)
  FAKE_SETTING(IsBuiltInErrorPageEnabled)
#undef FAKE_SETTING
};

// A WebErrorStatus by its name without the COREWEBVIEW2_WEB_ERROR_STATUS_ prefix.
COREWEBVIEW2_WEB_ERROR_STATUS web_error_status(const std::string& name) {
#define FAKE_STATUS(Name) \
  { #Name, COREWEBVIEW2_WEB_ERROR_STATUS_##Name }
  static const std::pair<const char*, COREWEBVIEW2_WEB_ERROR_STATUS> names[] = {
      FAKE_STATUS(HOST_NAME_NOT_RESOLVED), FAKE_STATUS(CANNOT_CONNECT),
      FAKE_STATUS(CONNECTION_ABORTED),     FAKE_STATUS(CONNECTION_RESET),
      FAKE_STATUS(DISCONNECTED),           FAKE_STATUS(TIMEOUT),
      FAKE_STATUS(SERVER_UNREACHABLE),     FAKE_STATUS(OPERATION_CANCELED),
      FAKE_STATUS(CERTIFICATE_EXPIRED),    FAKE_STATUS(REDIRECT_FAILED),
  };
#undef FAKE_STATUS
  for (const auto& [n, status] : names) {
    if (name == n) return status;
  }
  return COREWEBVIEW2_WEB_ERROR_STATUS_UNEXPECTED_ERROR;
}

class WebView final : public Object<ICoreWebView2Stub, IID_ICoreWebView2> {
 public:
  explicit WebView(HWND parent) : parent_(parent) {}

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
    *settings = new Settings();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override {
    *uri = co_string(source_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    const std::string text = to_utf8(uri);
    ++engine().navigate_calls;
    record(json{{"event", "navigate"}, {"uri", text}});
    AddRef();
    post([this, text] {
      navigation(text, {}, false);
      Release();
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reload() override {
    record(json{{"event", "reload"}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* h) override {
    record(json{{"event", "document_script"}, {"script", to_utf8(script)}});
    if (h != nullptr) {
      h->AddRef();
      post([h] {
        h->Invoke(S_OK, L"script-1");
        h->Release();
      });
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                          ICoreWebView2ExecuteScriptCompletedHandler*) override {
    record(json{{"event", "execute_script"}, {"script", to_utf8(script)}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR text) override {
    record(
        json{{"event", "post_web_message"}, {"json", json::parse(to_utf8(text), nullptr, false)}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override {
    filters_.push_back(to_utf8(uri));
    record(json{{"event", "resource_filter"}, {"uri", to_utf8(uri)}, {"context", int(context)}});
    return S_OK;
  }

#define FAKE_EVENT(Name, Handler, member)                                                \
  HRESULT STDMETHODCALLTYPE add_##Name(Handler* h, EventRegistrationToken* t) override { \
    record(json{{"event", "subscribe"}, {"name", #Name}});                               \
    return member.add(h, t);                                                             \
  }                                                                                      \
  HRESULT STDMETHODCALLTYPE remove_##Name(EventRegistrationToken t) override {           \
    return member.remove(t);                                                             \
  }
  FAKE_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler, starting_)
  FAKE_EVENT(FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler, frame_starting_)
  FAKE_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler, completed_)
  FAKE_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler, resources_)
  FAKE_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler, new_window_)
  FAKE_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler, messages_)
  FAKE_EVENT(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler, permissions_)
  FAKE_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler, process_failed_)
#undef FAKE_EVENT

  // A main-frame navigation: NavigationStarting for the URL and each redirect, the document's
  // request through the resource filter, NavigationCompleted. A network `failure` (a
  // WebErrorStatus name without its prefix) ends it before any response; an `http_status` of
  // 400 or more is the server's error page, which the engine reports as unsuccessful with
  // status UNKNOWN.
  void navigation(const std::string& uri, const std::vector<std::string>& redirects, bool user,
                  const std::string& failure = {}, int http_status = 0) {
    const UINT64 id = ++navigation_id_;
    std::vector<std::string> chain{uri};
    chain.insert(chain.end(), redirects.begin(), redirects.end());
    for (std::size_t i = 0; i < chain.size(); ++i) {
      auto* args = new StartingArgs(chain[i], i > 0, id, user);
      const std::size_t asked = starting_.raise(static_cast<ICoreWebView2*>(this), args);
      const bool cancelled = args->cancelled();
      args->Release();
      record(json{{"event", "navigation_starting"},
                  {"uri", chain[i]},
                  {"redirect", i > 0},
                  {"id", id},
                  {"asked", asked},
                  {"cancelled", cancelled}});
      if (cancelled) {
        complete(false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED, id);
        return;
      }
    }
    if (!failure.empty()) {
      complete(false, web_error_status(failure), id);
      return;
    }
    const json served = request(chain.back(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT);
    source_ = chain.back();
    const int status = served.is_object() ? served.value("status", 200) : http_status;
    complete(status < 400, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN, id);
  }

  // An iframe's navigation: only FrameNavigationStarting.
  void frame_navigation(const std::string& uri) {
    auto* args = new StartingArgs(uri, false, ++navigation_id_, true);
    const std::size_t asked = frame_starting_.raise(static_cast<ICoreWebView2*>(this), args);
    const bool cancelled = args->cancelled();
    args->Release();
    record(json{{"event", "frame_navigation_starting"},
                {"uri", uri},
                {"asked", asked},
                {"cancelled", cancelled}});
  }

  // A request through the filters: the client's answer, or null when nobody answered.
  json request(const std::string& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    bool filtered = false;
    for (const std::string& f : filters_) {
      const bool wildcard = !f.empty() && f.back() == '*';
      const std::string stem = wildcard ? f.substr(0, f.size() - 1) : f;
      if (wildcard ? uri.rfind(stem, 0) == 0 : uri == f) filtered = true;
    }
    if (!filtered) {
      record(json{{"event", "network_request"}, {"uri", uri}});
      return nullptr;
    }
    auto* args = new ResourceArgs(uri, context);
    resources_.raise(static_cast<ICoreWebView2*>(this), args);
    json answer = nullptr;
    if (auto* r = args->response()) answer = static_cast<Response*>(r)->describe();
    args->Release();
    record(json{{"event", "resource_request"}, {"uri", uri}, {"response", answer}});
    return answer;
  }

  void new_window(const std::string& uri, bool user) {
    auto* args = new NewWindowArgs(uri, user);
    new_window_.raise(static_cast<ICoreWebView2*>(this), args);
    record(json{{"event", "new_window_requested"},
                {"uri", uri},
                {"handled", args->handled()},
                {"new_window", args->new_window_set()}});
    args->Release();
  }

  void message(const std::string& source, const std::string& text) {
    auto* args = new MessageArgs(source, text);
    const std::size_t asked = messages_.raise(static_cast<ICoreWebView2*>(this), args);
    args->Release();
    record(json{{"event", "web_message_sent"}, {"source", source}, {"asked", asked}});
  }

  void process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
    auto* args = new ProcessFailedArgs(kind);
    const std::size_t asked = process_failed_.raise(static_cast<ICoreWebView2*>(this), args);
    args->Release();
    record(json{{"event", "process_failed"}, {"kind", int(kind)}, {"asked", asked}});
  }

  void permission() {
    auto* args = new PermissionArgs();
    permissions_.raise(static_cast<ICoreWebView2*>(this), args);
    record(json{{"event", "permission_requested"}, {"state", int(args->state())}});
    args->Release();
  }

  HWND parent() const { return parent_; }

 private:
  void complete(bool ok, COREWEBVIEW2_WEB_ERROR_STATUS status, UINT64 id) {
    auto* args = new CompletedArgs(ok, status, id);
    completed_.raise(static_cast<ICoreWebView2*>(this), args);
    args->Release();
    record(json{
        {"event", "navigation_completed"}, {"id", id}, {"success", ok}, {"status", int(status)}});
  }

  HWND parent_;
  std::string source_ = "about:blank";
  std::vector<std::string> filters_;
  UINT64 navigation_id_ = 0;
  Event<ICoreWebView2NavigationStartingEventHandler> starting_, frame_starting_;
  Event<ICoreWebView2NavigationCompletedEventHandler> completed_;
  Event<ICoreWebView2WebResourceRequestedEventHandler> resources_;
  Event<ICoreWebView2NewWindowRequestedEventHandler> new_window_;
  Event<ICoreWebView2WebMessageReceivedEventHandler> messages_;
  Event<ICoreWebView2PermissionRequestedEventHandler> permissions_;
  Event<ICoreWebView2ProcessFailedEventHandler> process_failed_;
};

WebView* g_view = nullptr;  // the one web view the script drives

class Controller final : public Object<ICoreWebView2ControllerStub, IID_ICoreWebView2Controller> {
 public:
  explicit Controller(HWND parent) : view_(new WebView(parent)) { g_view = view_; }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** view) override {
    if (view_ == nullptr) return E_FAIL;
    view_->AddRef();
    *view = view_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT r) override {
    record(json{{"event", "bounds"}, {"width", r.right - r.left}, {"height", r.bottom - r.top}});
    bounds_ = r;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* r) override {
    *r = bounds_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL v) override {
    record(json{{"event", "controller_visible"}, {"value", v != FALSE}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* v) override {
    *v = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override {
    record(json{{"event", "move_focus"}, {"reason", int(reason)}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Close() override {
    if (view_ == nullptr) return S_OK;
    record(json{{"event", "controller_closed"}});
    g_view = nullptr;
    view_->Release();
    view_ = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override {
    *parent = view_ != nullptr ? view_->parent() : nullptr;
    return S_OK;
  }

 private:
  ~Controller() override { Close(); }
  WebView* view_;
  RECT bounds_{};
};

std::string window_title(HWND hwnd) {
  wchar_t buf[512];
  int n = ::GetWindowTextW(hwnd, buf, 512);
  return to_utf8(std::wstring_view(buf, static_cast<std::size_t>(n)));
}

// The window's visible descendants other than the web view: class, text, rectangle in the
// window's client coordinates.
json child_windows(HWND hwnd) {
  json out = json::array();
  ::EnumChildWindows(
      hwnd,
      [](HWND child, LPARAM data) -> BOOL {
        if (!::IsWindowVisible(child)) return TRUE;
        wchar_t cls[128];
        const int n = ::GetClassNameW(child, cls, 128);
        RECT r{};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, ::GetAncestor(child, GA_ROOT), reinterpret_cast<POINT*>(&r), 2);
        reinterpret_cast<json*>(data)->push_back(
            json{{"class", to_utf8(std::wstring_view(cls, static_cast<std::size_t>(n)))},
                 {"text", window_title(child)},
                 {"rect", {r.left, r.top, r.right - r.left, r.bottom - r.top}}});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  return out;
}

// Clicks the visible button of the window with this text, as the user would; false if none.
bool click_button(HWND hwnd, const std::string& text) {
  struct Search {
    std::string text;
    HWND found = nullptr;
  } search{text};
  ::EnumChildWindows(
      hwnd,
      [](HWND child, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        wchar_t cls[32];
        const int n = ::GetClassNameW(child, cls, 32);
        if (::IsWindowVisible(child) &&
            std::wstring_view(cls, static_cast<std::size_t>(n)) == L"Button" &&
            window_title(child) == s->text) {
          s->found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return false;
  ::SendMessageW(search.found, BM_CLICK, 0, 0);
  return true;
}

json window_report(HWND hwnd) {
  RECT frame{}, client{};
  ::GetWindowRect(hwnd, &frame);
  ::GetClientRect(hwnd, &client);
  wchar_t cls[128];
  int n = ::GetClassNameW(hwnd, cls, 128);
  MINMAXINFO mmi{};
  ::SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  return json{
      {"event", "window"},
      {"class", to_utf8(std::wstring_view(cls, static_cast<std::size_t>(n)))},
      {"title", window_title(hwnd)},
      {"visible", ::IsWindowVisible(hwnd) != FALSE},
      {"maximized", ::IsZoomed(hwnd) != FALSE},
      {"minimized", ::IsIconic(hwnd) != FALSE},
      {"foreground", ::GetForegroundWindow() == hwnd},
      {"has_icon", ::SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0) != 0},
      {"dpi", ::GetDpiForWindow(hwnd)},
      {"min_track", {mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y}},
      {"frame", {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top}},
      {"client", {client.right, client.bottom}},
      {"children", child_windows(hwnd)}};
}

// One script step; false while it waits.
bool run_step(const json& step) {
  Engine& e = engine();
  const std::string what = step.value("do", "");
  WebView* view = g_view;
  HWND parent = view != nullptr ? view->parent() : nullptr;
  if (what == "wait_navigations") return e.navigate_calls >= step.value("count", 1);
  if (what == "wait_file") {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(to_utf16(step.value("path", ""))), ec);
  }
  if (what == "sleep") {
    const DWORD now = ::GetTickCount();
    if (!e.sleep_until) e.sleep_until = now + step.value("ms", 100u);
    if (static_cast<LONG>(now - *e.sleep_until) < 0) return false;
    e.sleep_until.reset();
    return true;
  }
  if (what == "mark") {
    record(json{{"event", "mark"}, {"name", step.value("name", "")}});
    return true;
  }
  if (view == nullptr) {
    record(json{{"event", "step_without_view"}, {"step", step}});
    return true;
  }
  if (what == "wait_window") {
    // Until the window's report has every value the step names ("maximized": true, ...): a
    // window manager under load takes its time. After timeout_ms the script goes on and says so.
    const DWORD now = ::GetTickCount();
    if (!e.wait_window_until) e.wait_window_until = now + step.value("timeout_ms", 20000u);
    const json report = window_report(parent);
    bool matches = true;
    for (const auto& [key, value] : step.items()) {
      if (key == "do" || key == "timeout_ms") continue;
      matches = matches && report.contains(key) && report[key] == value;
    }
    if (!matches && static_cast<LONG>(now - *e.wait_window_until) < 0) return false;
    if (!matches)
      record(json{{"event", "wait_window_timeout"}, {"step", step}, {"window", report}});
    e.wait_window_until.reset();
    return true;
  }
  if (what == "navigate") {
    // As the user's own click unless the step says the page's script did it.
    view->navigation(step.value("uri", ""), step.value("redirects", std::vector<std::string>{}),
                     step.value("user", true), step.value("failure", ""),
                     step.value("http_status", 0));
  } else if (what == "frame_navigate") {
    view->frame_navigation(step.value("uri", ""));
  } else if (what == "request") {
    (void)view->request(step.value("uri", ""), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT);
  } else if (what == "new_window") {
    view->new_window(step.value("uri", ""), step.value("user", true));
  } else if (what == "message") {
    view->message(step.value("source", ""), step["json"].dump());
  } else if (what == "permission") {
    view->permission();
  } else if (what == "process_failed") {
    view->process_failed(step.value("kind", "render") == "browser"
                             ? COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED
                             : COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
  } else if (what == "minimize") {
    ::ShowWindow(parent, SW_MINIMIZE);
  } else if (what == "report") {
    json r = window_report(parent);
    r["name"] = step.value("name", "");
    record(r);
  } else if (what == "click") {
    const std::string text = step.value("text", "");
    record(json{{"event", "click"}, {"text", text}, {"found", click_button(parent, text)}});
  } else if (what == "close") {
    ::PostMessageW(parent, WM_CLOSE, 0, 0);
  } else {
    record(json{{"event", "unknown_step"}, {"step", step}});
  }
  return true;
}

void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
  Engine& e = engine();
  if (!e.tasks.empty()) {
    auto task = std::move(e.tasks.front());
    e.tasks.pop_front();
    task();
    return;
  }
  if (e.next_step < e.steps.size() && run_step(e.steps[e.next_step])) ++e.next_step;
}

void load_script() {
  Engine& e = engine();
  const std::wstring path = env(L"ORVANE_FAKE_WEBVIEW2_SCRIPT");
  if (path.empty()) return;
  std::ifstream in{std::filesystem::path(path)};
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    json step = json::parse(line, nullptr, false);
    if (!step.is_discarded()) e.steps.push_back(std::move(step));
  }
}

class Environment final
    : public Object<ICoreWebView2EnvironmentStub, IID_ICoreWebView2Environment> {
 public:
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    if (handler == nullptr || !::IsWindow(parent)) return E_INVALIDARG;
    record(json{{"event", "create_controller"}, {"parent", window_report(parent)}});
    handler->AddRef();
    post([handler, parent] {
      auto* controller = new Controller(parent);
      handler->Invoke(S_OK, controller);
      controller->Release();
      handler->Release();
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** response) override {
    *response = new Response(content, status, reason != nullptr ? reason : L"",
                             headers != nullptr ? headers : L"");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
    *version = co_string("0.0.0.0 (simulated)");
    return S_OK;
  }
};

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (handler == nullptr) return E_POINTER;
  record(json{{"event", "create_environment"},
              {"browser_folder", browser_folder != nullptr ? to_utf8(browser_folder) : ""},
              {"user_data_folder", user_data_folder != nullptr ? to_utf8(user_data_folder) : ""},
              {"options", options != nullptr}});
  // Once per process: a client that restarts the engine makes a second environment.
  if (engine().timer == 0) {
    load_script();
    engine().timer = ::SetTimer(nullptr, 0, 10, &tick);
  }
  handler->AddRef();
  post([handler] {
    auto* environment = new Environment();
    handler->Invoke(S_OK, environment);
    environment->Release();
    handler->Release();
  });
  return S_OK;
}
