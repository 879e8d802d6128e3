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

#include "fake_engine.h"
#include "newer_interfaces.h"
#include "system_calls.h"

namespace {

using namespace fake;

// The engine's work queue and the script, run on the thread that created the environment.
struct Engine {
  // Work to run in order, one entry per tick. Most of what the engine tells the client goes
  // through here, which keeps it out of the call that caused it. There is no lock, so it belongs
  // to the engine's thread alone.
  std::deque<std::function<void()>> tasks;
  // Work with a due time in GetTickCount milliseconds. Entries stand in the order they were added,
  // not by due time; tick scans them all and moves the due ones to the end of tasks.
  std::vector<std::pair<DWORD, std::function<void()>>> timed;
  std::vector<json> steps;
  std::size_t next_step = 0;
  // Deadlines of the sleep or wait_window step in progress. run_step is called again and again for
  // a waiting step, so the deadline has to live here between calls; an empty value means the wait
  // has not begun.
  std::optional<DWORD> sleep_until;
  std::optional<DWORD> wait_window_until;
  // Zero until the first environment is asked for; it also serves as the mark that the script has
  // been loaded and the hooks set.
  UINT_PTR timer = 0;
  // Counts the client's own Navigate calls since the process began, for the wait_navigations step.
  // It is never reset, and script-driven navigations and reloads do not add to it.
  int navigate_calls = 0;
  // Environments still to fail, with the HRESULT their creation reports.
  int failing_environments = 0;
  HRESULT environment_failure = E_FAIL;
  // The user-data folder is held by a browser process that is going away until this tick.
  std::optional<DWORD> folder_held_until;
  // Goes up by one in each browser_exit, so a value remembered earlier shows whether the browser
  // process has ended since.
  int browser_generation = 0;
  // Steps added through register_step, looked up by their "do" name after the built-in ones.
  std::map<std::string, StepHandler> feature_steps;
};

// Built on first use, because register_step is called from initialisers of globals in other source
// files, which may run before those of this one.
Engine& engine() {
  static Engine e;
  return e;
}

}  // namespace

namespace fake {

// The task must hold its own references to whatever it uses: it runs in a later tick, when the
// caller's objects may be gone.
void post(std::function<void()> task) { engine().tasks.push_back(std::move(task)); }

// The due time is an absolute tick, not a delay. Once due, the task still queues behind those
// already waiting, so it can run later than asked but not earlier.
void post_at(DWORD due, std::function<void()> task) {
  engine().timed.emplace_back(due, std::move(task));
}

int browser_generation() { return engine().browser_generation; }

// Returns a value only so that it can initialise a namespace-scope constant, which makes the
// registration happen at load time. A second handler under the same name replaces the first.
bool register_step(const std::string& name, StepHandler handler) {
  engine().feature_steps[name] = std::move(handler);
  return true;
}

}  // namespace fake

namespace {

// The client's answer to a resource request. It shares the client's stream instead of copying it,
// so the bytes are those the stream holds when describe reads it.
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
  // A response without a body gives a null stream and still succeeds. Otherwise the caller gets a
  // reference to the shared stream, whose read position is shared as well.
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
      // The client may have left the stream at its end after writing, so reading starts from the
      // beginning.
      LARGE_INTEGER zero{};
      content_->Seek(zero, STREAM_SEEK_SET, nullptr);
      // Reads until a call fails or brings nothing: a body of 10000 bytes comes as 4096, 4096 and
      // 1808, and the next read of 0 ends the loop.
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

// Carries one request to the client's handler and its answer back. WebView::request reads
// response() only after any deferral is done; a null response means the client gave no answer.
class ResourceArgs final
    : public WithDeferral<Object<ICoreWebView2WebResourceRequestedEventArgs2Stub,
                                 IID_ICoreWebView2WebResourceRequestedEventArgs,
                                 IID_ICoreWebView2WebResourceRequestedEventArgs2>> {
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
    // The new response gains its reference before the old one loses its own. If the client puts
    // the same object again, the other order could free it in between.
    if (response != nullptr) response->AddRef();
    if (response_ != nullptr) response_->Release();
    response_ = response;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* c) override {
    *c = context_;
    return S_OK;
  }
  // Lends the pointer without adding a reference, so it is good only while these arguments live.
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

// Describes one step of a navigation. Each redirect gets a new object with the same navigation id,
// and the client's Cancel is read through cancelled() straight after the event, since this class
// takes no deferral.
class StartingArgs final : public Object<ICoreWebView2NavigationStartingEventArgs3Stub,
                                         IID_ICoreWebView2NavigationStartingEventArgs,
                                         IID_ICoreWebView2NavigationStartingEventArgs2,
                                         IID_ICoreWebView2NavigationStartingEventArgs3> {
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
  HRESULT STDMETHODCALLTYPE get_NavigationKind(COREWEBVIEW2_NAVIGATION_KIND* kind) override {
    *kind = COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT;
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

class CompletedArgs final : public Object<ICoreWebView2NavigationCompletedEventArgs2Stub,
                                          IID_ICoreWebView2NavigationCompletedEventArgs,
                                          IID_ICoreWebView2NavigationCompletedEventArgs2> {
 public:
  CompletedArgs(bool success, COREWEBVIEW2_WEB_ERROR_STATUS status, UINT64 id, int http_status)
      : success_(success), status_(status), id_(id), http_status_(http_status) {}
  // IDL, HttpStatusCode: "0 ... [when] the navigation failed before a response was received".
  HRESULT STDMETHODCALLTYPE get_HttpStatusCode(int* status) override {
    *status = http_status_;
    return S_OK;
  }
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
  int http_status_;
};

class ContentLoadingArgs final : public Object<ICoreWebView2ContentLoadingEventArgsStub,
                                               IID_ICoreWebView2ContentLoadingEventArgs> {
 public:
  ContentLoadingArgs(bool error_page, UINT64 id) : error_page_(error_page), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* v) override {
    *v = error_page_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
    *id = id_;
    return S_OK;
  }

 private:
  bool error_page_;
  UINT64 id_;
};

// Notes what the client decided about a new window. WebView::new_window reads the two answers
// after any deferral, so the client may set them late.
class NewWindowArgs final
    : public WithDeferral<Object<ICoreWebView2NewWindowRequestedEventArgs3Stub,
                                 IID_ICoreWebView2NewWindowRequestedEventArgs,
                                 IID_ICoreWebView2NewWindowRequestedEventArgs2,
                                 IID_ICoreWebView2NewWindowRequestedEventArgs3>> {
 public:
  NewWindowArgs(std::string uri, bool user) : uri_(std::move(uri)), user_(user) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = co_string(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* w) override {
    // Only whether a window was given is kept, not the pointer, so no reference is taken and
    // get_NewWindow answers null.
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

class ProcessFailedArgs final
    : public Object<
          ICoreWebView2ProcessFailedEventArgs3Stub, IID_ICoreWebView2ProcessFailedEventArgs,
          IID_ICoreWebView2ProcessFailedEventArgs2, IID_ICoreWebView2ProcessFailedEventArgs3> {
 public:
  explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind) : kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* k) override {
    *k = kind_;
    return S_OK;
  }

 private:
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

// The settings of one web view (kept there: the client may take the object more than once).
class Settings final : public Object<SettingsNewest, IID_ICoreWebView2Settings,
                                     IID_ICoreWebView2Settings2, IID_ICoreWebView2Settings3,
                                     IID_ICoreWebView2Settings4, IID_ICoreWebView2Settings5,
                                     IID_ICoreWebView2Settings6, IID_ICoreWebView2Settings7,
                                     IID_ICoreWebView2Settings8, IID_ICoreWebView2Settings9> {
 public:
  // The view is kept alive by this object, since the client may hold the settings longer than the
  // view.
  explicit Settings(ICoreWebView2* view) : view_(view) { view_->AddRef(); }
  HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL v) override {
    record(json{
        {"event", "setting"}, {"name", "AreDefaultScriptDialogsEnabled"}, {"value", v != FALSE}});
    // The flag lives in the view, reached by a cast across to its other base, so every Settings
    // object of one view sees the same value. It reaches the page only at the next
    // content_loading.
    dynamic_cast<PageFeatureEvents*>(view_)->default_script_dialogs = v;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(BOOL* v) override {
    *v = dynamic_cast<PageFeatureEvents*>(view_)->default_script_dialogs;
    return S_OK;
  }
// Defines a setter and getter that have no effect on the engine: the value set goes to the record,
// where a test can check it, and the getter answers TRUE whatever was set.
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
  FAKE_SETTING(IsStatusBarEnabled)
  FAKE_SETTING(AreDevToolsEnabled)
  FAKE_SETTING(AreDefaultContextMenusEnabled)
  FAKE_SETTING(AreHostObjectsAllowed)
  FAKE_SETTING(IsZoomControlEnabled)
  FAKE_SETTING(IsBuiltInErrorPageEnabled)
  FAKE_SETTING(AreBrowserAcceleratorKeysEnabled)
#undef FAKE_SETTING

 private:
  ~Settings() override { view_->Release(); }
  ICoreWebView2* view_;
};

// A WebErrorStatus by its name without the COREWEBVIEW2_WEB_ERROR_STATUS_ prefix.
COREWEBVIEW2_WEB_ERROR_STATUS web_error_status(const std::string& name) {
// The text and the constant come from one token, so they cannot drift apart: TIMEOUT gives the
// pair "TIMEOUT" and COREWEBVIEW2_WEB_ERROR_STATUS_TIMEOUT.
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
  // A name missing from the table still makes the navigation fail, with this general status.
  return COREWEBVIEW2_WEB_ERROR_STATUS_UNEXPECTED_ERROR;
}

// The profile (ICoreWebView2_13): the pages' preferred colour scheme.
class Profile final
    : public Object<ProfileFeatures<ICoreWebView2Profile8Stub>, IID_ICoreWebView2Profile,
                    IID_ICoreWebView2Profile2, IID_ICoreWebView2Profile3, IID_ICoreWebView2Profile4,
                    IID_ICoreWebView2Profile5, IID_ICoreWebView2Profile6, IID_ICoreWebView2Profile7,
                    IID_ICoreWebView2Profile8> {
 public:
  HRESULT STDMETHODCALLTYPE
  get_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME* v) override {
    *v = scheme_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME v) override {
    scheme_ = v;
    // Indexed by the enum's values: 0 is auto, 1 light and 2 dark. Any other value is recorded as
    // "?" but still stored.
    static const char* names[] = {"auto", "light", "dark"};
    record(json{{"event", "preferred_color_scheme"},
                {"value", int(v) >= 0 && int(v) < 3 ? names[int(v)] : "?"}});
    return S_OK;
  }

 private:
  COREWEBVIEW2_PREFERRED_COLOR_SCHEME scheme_ = COREWEBVIEW2_PREFERRED_COLOR_SCHEME_AUTO;
};

class WebView final
    : public Object<
          WebViewNewest, IID_ICoreWebView2, IID_ICoreWebView2_2, IID_ICoreWebView2_3,
          IID_ICoreWebView2_4, IID_ICoreWebView2_5, IID_ICoreWebView2_6, IID_ICoreWebView2_7,
          IID_ICoreWebView2_8, IID_ICoreWebView2_9, IID_ICoreWebView2_10, IID_ICoreWebView2_11,
          IID_ICoreWebView2_12, IID_ICoreWebView2_13, IID_ICoreWebView2_14, IID_ICoreWebView2_15,
          IID_ICoreWebView2_16, IID_ICoreWebView2_17, IID_ICoreWebView2_18, IID_ICoreWebView2_19,
          IID_ICoreWebView2_20, IID_ICoreWebView2_21, IID_ICoreWebView2_22, IID_ICoreWebView2_23,
          IID_ICoreWebView2_24, IID_ICoreWebView2_25, IID_ICoreWebView2_26, IID_ICoreWebView2_27> {
 public:
  explicit WebView(HWND parent) : parent_(parent) {}

  // IDL, COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED: "The WebView automatically
  // moves to the Closed state": every call after it fails.
  void close() {
    // Tasks already queued for this view check closed_ when they run, and clearing the events
    // below leaves no subscriber to be told anything more. Client references may keep the object
    // itself alive well after this.
    closed_ = true;
    starting_.clear();
    frame_starting_.clear();
    completed_.clear();
    content_loading_.clear();
    resources_.clear();
    new_window_.clear();
    messages_.clear();
    permissions_.clear();
    process_failed_.clear();
  }
  bool closed() const { return closed_; }

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
    if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    *settings = new Settings(this);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Profile(ICoreWebView2Profile** profile) override {
    if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    // Made on first use and then kept for the life of the view, so the colour scheme survives
    // between calls. The view owns the creation reference and the caller gets the one added here.
    if (!profile_) profile_ = new Profile();
    profile_->AddRef();
    *profile = profile_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override {
    *uri = co_string(source_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    const std::string text = to_utf8(uri);
    // Counted in the call itself, but tick runs script steps only when no task is queued. A script
    // waiting for this call therefore goes on after the posted navigation has started and its
    // queued follow-up turns have run.
    ++engine().navigate_calls;
    record(json{{"event", "navigate"}, {"uri", text}});
    AddRef();
    post([this, text] {
      // IDL, NavigationStartingEventArgs::IsUserInitiated: "Navigations initiated via WebView2
      // APIs are considered as user initiated."
      if (!closed_) navigation(text, {}, true);
      Release();
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reload() override {
    if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    record(json{{"event", "reload"}, {"hung", hung_}});
    // A reload gives the page a new, responsive render process, and is a navigation of the
    // document again (through the API: user-initiated).
    if (hung_) set_hung(false);
    // Copied now, because a held navigation released just above may change source_ before the
    // reload's turn comes.
    const std::string uri = source_;
    later([this, uri] { navigation(uri, {}, true); });
    return S_OK;
  }
  // IDL 2358, CallDevToolsProtocolMethod: "Runs an asynchronous `DevToolsProtocol` method". The
  // IDL does not say what the protocol's Page.reload raises; taken here as Reload() (IDL 2278:
  // "including all navigation events firing"), without the HTTP cache, which this engine has
  // none of. Only a real runtime can confirm the events. Other methods are recorded only.
  HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(
      LPCWSTR method, LPCWSTR params,
      ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) override {
    if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    // The base class does the recording and gives the result; only Page.reload has an effect on
    // this view as well.
    const HRESULT hr = WebViewNewest::CallDevToolsProtocolMethod(method, params, handler);
    if (method != nullptr && std::wstring_view(method) == L"Page.reload") {
      if (hung_) set_hung(false);
      const std::string uri = source_;
      later([this, uri] { navigation(uri, {}, true); });
    }
    return hr;
  }
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* h) override {
    if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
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
  // The script's result comes later; a hung page runs nothing, so its results wait until the
  // page runs again.
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                          ICoreWebView2ExecuteScriptCompletedHandler* h) override {
    if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    record(json{{"event", "execute_script"}, {"script", to_utf8(script)}, {"hung", hung_}});
    if (h != nullptr) {
      h->AddRef();
      // Answers go through the pending list even when the page is running, so there is one path
      // and scripts are answered in the order they were asked. The reference added above belongs
      // to the list.
      pending_scripts_.push_back(h);
      if (!hung_) answer_scripts();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR text) override {
    if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    record(
        json{{"event", "post_web_message"}, {"json", json::parse(to_utf8(text), nullptr, false)}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override {
    if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    // Filters add up and none is removed here; request() checks a URI against all of them, with a
    // trailing * as the only wildcard. The context is recorded but plays no part in the match.
    filters_.push_back(to_utf8(uri));
    record(json{{"event", "resource_filter"}, {"uri", to_utf8(uri)}, {"context", int(context)}});
    return S_OK;
  }

// Defines the add and remove pair for one event. Subscribing fails once the view is closed, while
// removing has no such check, so a client can still unsubscribe during its own clean-up.
#define FAKE_EVENT(Name, Handler, member)                                                \
  HRESULT STDMETHODCALLTYPE add_##Name(Handler* h, EventRegistrationToken* t) override { \
    if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);                         \
    record(json{{"event", "subscribe"}, {"name", #Name}});                               \
    return member.add(h, t);                                                             \
  }                                                                                      \
  HRESULT STDMETHODCALLTYPE remove_##Name(EventRegistrationToken t) override {           \
    return member.remove(t);                                                             \
  }
  FAKE_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler, starting_)
  FAKE_EVENT(FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler, frame_starting_)
  FAKE_EVENT(ContentLoading, ICoreWebView2ContentLoadingEventHandler, content_loading_)
  FAKE_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler, completed_)
  FAKE_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler, resources_)
  FAKE_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler, new_window_)
  FAKE_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler, messages_)
  FAKE_EVENT(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler, permissions_)
  FAKE_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler, process_failed_)
#undef FAKE_EVENT

  // A main-frame navigation, each event in a turn of the message loop of its own:
  // NavigationStarting for the URL and for each redirect, then the document's request through
  // the resource filter (whose handler may defer its answer) and ContentLoading, then
  // NavigationCompleted. IDL, add_ContentLoading: "This operation follows the
  // `NavigationStarting` and `SourceChanged` events and precedes the `HistoryChanged` and
  // `NavigationCompleted` events"; "`ContentLoading` triggers before any content is loaded,
  // including scripts added with `AddScriptToExecuteOnDocumentCreated`".
  // A network `failure` (a WebErrorStatus name without its prefix) ends it before any response,
  // with the engine's error page (ContentLoading with IsErrorPage) unless it was cancelled; an
  // `http_status` of 400 or more is the server's error page: IsSuccess FALSE, status UNKNOWN,
  // and HttpStatusCode (NavigationCompletedEventArgs2) the server's status.
  void navigation(const std::string& uri, const std::vector<std::string>& redirects, bool user,
                  const std::string& failure = {}, int http_status = 0) {
    // Shared, because the navigation goes on in later turns and each queued lambda has to keep it
    // alive.
    auto nav = std::make_shared<Navigation>();
    // Ids start at 1 and are taken before the hung check, so held navigations keep the order in
    // which they were asked for. Frame navigations draw from the same counter.
    nav->id = ++navigation_id_;
    // The chain lists every URL in order: A with redirects B and C gives three entries, so
    // start_step raises NavigationStarting three times under one id.
    nav->chain.push_back(uri);
    nav->chain.insert(nav->chain.end(), redirects.begin(), redirects.end());
    nav->user = user;
    nav->failure = failure;
    nav->http_status = http_status;
    // A hung page does not let a new navigation start (its unload handlers cannot run); it
    // starts once the page runs again.
    if (hung_) {
      record(json{{"event", "navigation_held"}, {"uri", uri}});
      // Waits in held_ until set_hung(false) starts it. No event is raised meanwhile, so the
      // client hears nothing of it.
      held_.push_back(nav);
      return;
    }
    start_step(nav, 0);
  }

  // An iframe's navigation: only FrameNavigationStarting.
  void frame_navigation(const std::string& uri) {
    auto* args = new StartingArgs(uri, false, ++navigation_id_, true);
    const std::size_t asked = frame_starting_.raise(static_cast<ICoreWebView2*>(this), args);
    // The answer has to be read before Release, which may free the arguments. The same order is
    // kept wherever a result is taken from an event's arguments.
    const bool cancelled = args->cancelled();
    args->Release();
    record(json{{"event", "frame_navigation_starting"},
                {"uri", uri},
                {"asked", asked},
                {"cancelled", cancelled}});
  }

  // A request through the filters; `answered` gets the client's answer (null when nobody
  // answered), at once or when the handler's deferral completes.
  void request(const std::string& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
               std::function<void(json)> answered = nullptr) {
    bool filtered = false;
    for (const std::string& f : filters_) {
      const bool wildcard = !f.empty() && f.back() == '*';
      const std::string stem = wildcard ? f.substr(0, f.size() - 1) : f;
      if (wildcard ? uri.rfind(stem, 0) == 0 : uri == f) filtered = true;
    }
    // Stands for a request that goes to the network. The null answer makes load_step fall back on
    // the step's own http_status, or 200.
    if (!filtered) {
      record(json{{"event", "network_request"}, {"uri", uri}});
      if (answered) answered(nullptr);
      return;
    }
    auto* args = new ResourceArgs(uri, context);
    resources_.raise(static_cast<ICoreWebView2*>(this), args);
    args->then([args, uri, answered] {
      json answer = nullptr;
      // The cast holds only for responses made by this engine's CreateWebResourceResponse. The
      // response is described before args is released, because args owns the reference to it.
      if (auto* r = args->response()) answer = static_cast<Response*>(r)->describe();
      args->Release();
      record(json{{"event", "resource_request"}, {"uri", uri}, {"response", answer}});
      if (answered) answered(answer);
    });
  }

  void new_window(const std::string& uri, bool user) {
    auto* args = new NewWindowArgs(uri, user);
    new_window_.raise(static_cast<ICoreWebView2*>(this), args);
    // Read in the continuation, since the client may set Handled only when it completes its
    // deferral. The creation reference keeps args alive until then.
    args->then([args, uri] {
      record(json{{"event", "new_window_requested"},
                  {"uri", uri},
                  {"handled", args->handled()},
                  {"new_window", args->new_window_set()}});
      args->Release();
    });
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

  // The page's render process stops answering. IDL, RENDER_PROCESS_UNRESPONSIVE: "The
  // `ProcessFailed` event will continue to be raised every few seconds until the renderer
  // process has become responsive again" (the old SDK's IDL said the kind "does not seem to
  // work right now": an older runtime raises nothing, and the page only stops answering).
  void hang(DWORD every_ms) {
    set_hung(true);
    if (older_runtime()) return;
    // This reference belongs to the chain of repeated reports and is given back by report_hung
    // when the chain ends, so every way out of the chain must release it exactly once.
    AddRef();
    // A new number for each hang makes an older chain stop. If the page recovers and hangs again
    // before the first chain's next report, that report carries 1, finds 2 and ends, so the
    // reports do not double.
    const UINT64 episode = ++hang_episode_;
    report_hung(every_ms, episode);
  }

  // A permission request (fake_permissions.cpp).
  void permission(const json& step) {
    raise_permission_request(static_cast<ICoreWebView2*>(this), permissions_, step);
  }

  // A main-frame navigation whose response is a download (fake_features.h).
  void navigation_to_download(const std::string& uri, bool user,
                              std::function<void(std::function<void()>)> download) {
    // Takes the same path as an ordinary navigation up to load_step, where a set download function
    // replaces the request and the document.
    auto nav = std::make_shared<Navigation>();
    nav->id = ++navigation_id_;
    nav->chain.push_back(uri);
    nav->user = user;
    nav->download = std::move(download);
    start_step(nav, 0);
  }

  HWND parent() const { return parent_; }

 private:
  // What one navigation carries from turn to turn. The failure, http_status and download fields
  // decide how load_step ends it; with none of them set, it is a normal load.
  struct Navigation {
    UINT64 id = 0;
    std::vector<std::string> chain;
    bool user = false;
    std::string failure;
    int http_status = 0;
    // Set when the response is saved rather than shown; called with the navigation's end.
    std::function<void(std::function<void()>)> download;
  };

  // Runs `fn` on this view in a later turn, unless the view has closed by then.
  void later(std::function<void()> fn) {
    // The reference keeps this view alive until the task has run. Release comes last in the task
    // because it may destroy the view, after which no member may be touched.
    AddRef();
    post([this, fn = std::move(fn)] {
      if (!closed_) fn();
      Release();
    });
  }

  void start_step(const std::shared_ptr<Navigation>& nav, std::size_t i) {
    // The first entry is the address asked for, and later ones are redirects, hence i > 0.
    auto* args = new StartingArgs(nav->chain[i], i > 0, nav->id, nav->user);
    const std::size_t asked = starting_.raise(static_cast<ICoreWebView2*>(this), args);
    const bool cancelled = args->cancelled();
    args->Release();
    record(json{{"event", "navigation_starting"},
                {"uri", nav->chain[i]},
                {"redirect", i > 0},
                {"id", nav->id},
                {"user", nav->user},
                {"asked", asked},
                {"cancelled", cancelled}});
    // The next step is queued, not called, so that each event gets a turn of its own. Cancelling
    // at any redirect ends the whole navigation, without a request or ContentLoading.
    if (cancelled) {
      later([this, nav] {
        complete(false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED, nav->id, 0);
      });
    } else if (i + 1 < nav->chain.size()) {
      later([this, nav, i] { start_step(nav, i + 1); });
    } else {
      later([this, nav] { load_step(nav); });
    }
  }

  void load_step(const std::shared_ptr<Navigation>& nav) {
    if (nav->download) {
      // The document never commits: no ContentLoading, and the navigation ends unsuccessful.
      nav->download([this, nav] {
        // The completion may be called from anywhere, so the navigation's end is queued as a turn
        // of its own.
        later([this, nav] {
          complete(false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED, nav->id, 0);
        });
      });
      return;
    }
    if (!nav->failure.empty()) {
      const COREWEBVIEW2_WEB_ERROR_STATUS status = web_error_status(nav->failure);
      // A cancelled load leaves the page that was there in place, so neither the source nor the
      // content changes. Any other failure replaces the page with the error page, which takes the
      // failed address as its source.
      if (status != COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED) {
        source_ = nav->chain.back();
        content_loading(true, nav->id);
      }
      later([this, nav, status] { complete(false, status, nav->id, 0); });
      return;
    }
    request(nav->chain.back(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT,
            [this, nav](json served) {
              // The client's answer may come after a deferral, when the view could have been
              // closed; then nothing more is to be told.
              if (closed_) return;
              // Set before ContentLoading is raised, so that a handler asking for the source gets
              // the new document's address.
              source_ = nav->chain.back();
              // The client's own response decides the status if there is one; otherwise the step's
              // http_status does, and 0 there means 200. A status of 404 completes as a failure,
              // 399 still as a success.
              const int status = served.is_object() ? served.value("status", 200)
                                                    : (nav->http_status ? nav->http_status : 200);
              content_loading(false, nav->id);
              later([this, nav, status] {
                complete(status < 400, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN, nav->id, status);
              });
            });
  }

  void content_loading(bool error_page, UINT64 id) {
    // The setting is copied for each document here. A change made later, even in the
    // ContentLoading handler below, counts from the next document on.
    document_default_dialogs = default_script_dialogs != FALSE;
    auto* args = new ContentLoadingArgs(error_page, id);
    const std::size_t asked = content_loading_.raise(static_cast<ICoreWebView2*>(this), args);
    args->Release();
    record(json{
        {"event", "content_loading"}, {"id", id}, {"error_page", error_page}, {"asked", asked}});
  }

  void complete(bool ok, COREWEBVIEW2_WEB_ERROR_STATUS status, UINT64 id, int http_status) {
    auto* args = new CompletedArgs(ok, status, id, http_status);
    completed_.raise(static_cast<ICoreWebView2*>(this), args);
    args->Release();
    record(json{{"event", "navigation_completed"},
                {"id", id},
                {"success", ok},
                {"status", int(status)},
                {"http_status", http_status}});
  }

  void set_hung(bool hung) {
    // Changed before anything is released, so that whatever follows already sees the new state.
    hung_ = hung;
    record(json{{"event", "render_process"}, {"hung", hung}});
    if (hung) return;
    answer_scripts();
    // The list is emptied before it is walked, and each navigation goes straight to start_step,
    // keeping the id it was given when it was asked for. Script answers are queued first, so they
    // arrive before these events.
    for (auto& nav : std::exchange(held_, {})) later([this, nav] { start_step(nav, 0); });
  }

  void answer_scripts() {
    // Taking the whole list at once means that no handler is answered twice. Every script gets the
    // result "null", since this engine runs no JavaScript.
    for (auto* h : std::exchange(pending_scripts_, {})) {
      later([h] {
        h->Invoke(S_OK, L"null");
        h->Release();
      });
    }
  }

  void report_hung(DWORD every_ms, UINT64 episode) {
    // The chain ends when the view closed, the page recovered or a newer hang took over, and it
    // then gives back the reference taken in hang(). This is checked before each report.
    if (closed_ || !hung_ || episode != hang_episode_) {
      Release();
      return;
    }
    process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE);
    // The next report is set after the handler has run. If that handler closed the view or
    // reloaded the page, the next call sees it and stops.
    post_at(::GetTickCount() + every_ms,
            [this, every_ms, episode] { report_hung(every_ms, episode); });
  }

  ~WebView() override {
    close();
    // Scripts still waiting on a hung page are let go without an answer.
    for (auto* h : pending_scripts_) h->Release();
    if (profile_) profile_->Release();
  }

  HWND parent_;
  bool closed_ = false;
  bool hung_ = false;
  UINT64 hang_episode_ = 0;
  std::vector<ICoreWebView2ExecuteScriptCompletedHandler*> pending_scripts_;
  std::vector<std::shared_ptr<Navigation>> held_;
  Profile* profile_ = nullptr;
  std::string source_ = "about:blank";
  std::vector<std::string> filters_;
  UINT64 navigation_id_ = 0;
  Event<ICoreWebView2NavigationStartingEventHandler> starting_, frame_starting_;
  Event<ICoreWebView2ContentLoadingEventHandler> content_loading_;
  Event<ICoreWebView2NavigationCompletedEventHandler> completed_;
  Event<ICoreWebView2WebResourceRequestedEventHandler> resources_;
  Event<ICoreWebView2NewWindowRequestedEventHandler> new_window_;
  Event<ICoreWebView2WebMessageReceivedEventHandler> messages_;
  Event<ICoreWebView2PermissionRequestedEventHandler> permissions_;
  Event<ICoreWebView2ProcessFailedEventHandler> process_failed_;
};

WebView* g_view = nullptr;  // the one web view the script drives
class Controller;
Controller* g_controller = nullptr;  // its controller
HWND g_last_parent = nullptr;        // the window of the last web view made

class Controller final
    : public Object<ControllerNewest, IID_ICoreWebView2Controller, IID_ICoreWebView2Controller2,
                    IID_ICoreWebView2Controller3, IID_ICoreWebView2Controller4> {
 public:
  Controller(HWND parent, std::optional<COREWEBVIEW2_COLOR> background)
      : view_(new WebView(parent)) {
    // Without a chosen colour the white default stays. The colour is not checked here;
    // ControllerOptions has already refused other alpha values.
    if (background) background_ = *background;
    // The script drives the controller made last. These pointers hold no reference; release_view
    // clears them before the view goes.
    g_view = view_;
    g_controller = this;
    // Left set when the controller closes, so that steps such as minimize, report and close still
    // reach the client's window.
    g_last_parent = parent;
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** view) override {
    // Fails after Close, since the controller has then given up its view. A client can still hold
    // the view from an earlier call, but finds it closed.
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
    visible_ = v;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* v) override {
    *v = visible_;
    return S_OK;
  }
  // Controller2: the colour shown before and under the page's own.
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* c) override {
    *c = background_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR c) override {
    // IDL: "The only supported alpha values are 0 and 255, all other values will result in
    // E_INVALIDARG."
    if (c.A != 0 && c.A != 255) return E_INVALIDARG;
    background_ = c;
    // Nine characters and the terminator fit in 16. The text is in the order red, green, blue,
    // alpha: 32, 33, 36 with alpha 255 gives "#202124ff".
    char hex[16];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x%02x", c.R, c.G, c.B, c.A);
    record(json{{"event", "default_background"}, {"color", std::string(hex)}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override {
    record(json{{"event", "move_focus"}, {"reason", int(reason)}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Close() override {
    // A second Close, or one after the browser process went, does nothing and records nothing. The
    // destructor relies on this when it calls Close itself.
    if (view_ == nullptr) return S_OK;
    record(json{{"event", "controller_closed"}});
    release_view();
    return S_OK;
  }
  // The browser process went: the web view is closed without being asked.
  void closed_by_engine() {
    if (view_ == nullptr) return;
    record(json{{"event", "controller_closed_by_engine"}});
    release_view();
  }
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override {
    *parent = view_ != nullptr ? view_->parent() : nullptr;
    return S_OK;
  }

 private:
  void release_view() {
    // Cleared only if they still point here: with a second controller already made, closing the
    // first must not take the second from the script.
    if (g_view == view_) g_view = nullptr;
    if (g_controller == this) g_controller = nullptr;
    // Closed before it is released, because the client may hold references that keep the object
    // alive, and those must find it closed.
    view_->close();
    view_->Release();
    view_ = nullptr;
  }
  ~Controller() override { Close(); }
  WebView* view_;
  RECT bounds_{};
  BOOL visible_ = TRUE;
  // IDL: "The default value for this property is white".
  COREWEBVIEW2_COLOR background_{255, 255, 255, 255};
};

std::string window_title(HWND hwnd) {
  wchar_t buf[512];
  // Gives 0 for an empty title or a failure, which becomes an empty string. Longer titles are cut
  // to 511 characters, as the buffer also holds the terminator.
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
        // Returning TRUE goes on with the next window. IsWindowVisible also looks at the
        // ancestors, so children of a hidden panel are left out.
        if (!::IsWindowVisible(child)) return TRUE;
        wchar_t cls[128];
        const int n = ::GetClassNameW(child, cls, 128);
        // GetWindowRect gives screen coordinates; mapping both corners as two points turns them
        // into client coordinates of the top-level window, so the numbers do not depend on where
        // the window stands.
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
        // Class and text must both match exactly, so a label with the same words is passed over.
        // The first match ends the enumeration.
        if (::IsWindowVisible(child) &&
            std::wstring_view(cls, static_cast<std::size_t>(n)) == L"Button" &&
            window_title(child) == s->text) {
          s->found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  // The click is sent only after the enumeration is over, because SendMessage returns once the
  // window has handled it, and that handling may create or destroy child windows.
  if (search.found == nullptr) return false;
  ::SendMessageW(search.found, BM_CLICK, 0, 0);
  return true;
}

// Builds the state of a window as tests see it. The keys are also what a wait_window step may
// name, so renaming one affects those scripts too. The client rectangle starts at 0, 0, so its
// right and bottom are the width and height.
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
      {"dark_title_bar", dark_title_bar(hwnd) ? json(*dark_title_bar(hwnd)) : json(nullptr)},
      {"frame", {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top}},
      {"client", {client.right, client.bottom}},
      {"children", child_windows(hwnd)}};
}

void browser_exit(WebView& view, DWORD release_ms);
void set_system_theme(HWND window, bool dark);

// One script step; false while it waits.
bool run_step(const json& step) {
  Engine& e = engine();
  const std::string what = step.value("do", "");
  WebView* view = g_view;
  // The client's window outlives its web view (a browser process that ended).
  HWND parent = view != nullptr ? view->parent() : g_last_parent;
  // Compares with the running total: a script that waited for 1 has to wait for 2 to catch the
  // next call.
  if (what == "wait_navigations") return e.navigate_calls >= step.value("count", 1);
  if (what == "wait_file") {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(to_utf16(step.value("path", ""))), ec);
  }
  if (what == "sleep") {
    const DWORD now = ::GetTickCount();
    // The first call sets the deadline and later ones only compare: 250 ms begun at tick 1000 ends
    // at the first call at or after 1250. Clearing it afterwards lets the next sleep start afresh.
    if (!e.sleep_until) e.sleep_until = now + step.value("ms", 100u);
    // The signed difference stays right when the tick count wraps to 0: with a deadline of
    // 0xFFFFFFF0 and now at 0x10, the difference is 32, so the time has passed.
    if (static_cast<LONG>(now - *e.sleep_until) < 0) return false;
    e.sleep_until.reset();
    return true;
  }
  if (what == "mark") {
    record(json{{"event", "mark"}, {"name", step.value("name", "")}});
    return true;
  }
  if (what == "fail_environments") {
    // Replaces what is left of an earlier count. The code is read as unsigned, since a failing
    // HRESULT such as 2147500037 does not fit in a signed 32-bit number.
    e.failing_environments = step.value("count", 1);
    e.environment_failure = static_cast<HRESULT>(step.value("hr", 0x80004005u));
    return true;
  }
  // Steps on the window, with or without a web view in it.
  if (what == "minimize") {
    ::ShowWindow(parent, SW_MINIMIZE);
    return true;
  }
  if (what == "restore") {
    ::ShowWindow(parent, SW_RESTORE);
    return true;
  }
  if (what == "theme") {
    set_system_theme(parent, step.value("dark", false));
    return true;
  }
  if (what == "report") {
    json r = window_report(parent);
    r["name"] = step.value("name", "");
    record(r);
    return true;
  }
  if (what == "click") {
    const std::string text = step.value("text", "");
    record(json{{"event", "click"}, {"text", text}, {"found", click_button(parent, text)}});
    return true;
  }
  if (what == "close") {
    ::PostMessageW(parent, WM_CLOSE, 0, 0);
    return true;
  }
  // Every step below needs a web view. Without one the step is recorded and used up, so the script
  // goes on instead of waiting for a view that may not come.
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
    // Every key but these two must be in the report with an equal value. A key the report does not
    // have never matches, so such a step runs until its timeout.
    for (const auto& [key, value] : step.items()) {
      if (key == "do" || key == "timeout_ms") continue;
      matches = matches && report.contains(key) && report[key] == value;
    }
    // The report is built anew on each call until it matches or the deadline passes. A step that
    // matches at the last moment counts as a match, not a timeout.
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
    view->permission(step);
  } else if (what == "process_failed") {
    // Only a browser exit closes the view and holds the folder; a render process exit just raises
    // ProcessFailed and leaves the view usable.
    if (step.value("kind", "render") == "browser") {
      browser_exit(*view, step.value("release_ms", 100u));
    } else {
      view->process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
    }
  } else if (what == "hang") {
    view->hang(step.value("every_ms", 2000u));
  } else if (auto it = e.feature_steps.find(what); it != e.feature_steps.end()) {
    it->second(step, current());
  } else {
    record(json{{"event", "unknown_step"}, {"step", step}});
  }
  return true;
}

// The engine's heartbeat. Due timed work joins the queue first, then one task runs, and a script
// step gets its turn only when the queue is empty. Steps therefore see the settled result of
// earlier ones, apart from work still waiting on a time or a deferral.
void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
  Engine& e = engine();
  const DWORD now = ::GetTickCount();
  // Nothing runs inside this loop; due work is only moved. A task that calls post_at therefore
  // cannot disturb the iteration.
  for (auto it = e.timed.begin(); it != e.timed.end();) {
    if (static_cast<LONG>(now - it->first) >= 0) {
      e.tasks.push_back(std::move(it->second));
      it = e.timed.erase(it);
    } else {
      ++it;
    }
  }
  if (!e.tasks.empty()) {
    auto task = std::move(e.tasks.front());
    // Taken off the queue before it runs, because a client handler may pump messages and bring
    // tick in again, which must not find the same task at the front.
    e.tasks.pop_front();
    task();
    return;
  }
  // A waiting step returns false and keeps its place, so it is tried again at the next free tick.
  if (e.next_step < e.steps.size() && run_step(e.steps[e.next_step])) ++e.next_step;
}

void load_script() {
  Engine& e = engine();
  const std::wstring path = env(L"ORVANE_FAKE_WEBVIEW2_SCRIPT");
  // Without a script the engine still runs and answers the client's calls; it just adds no steps.
  if (path.empty()) return;
  std::ifstream in{std::filesystem::path(path)};
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    json step = json::parse(line, nullptr, false);
    // Blank lines and lines that are not valid JSON are passed over, and the lines after them
    // still load.
    if (!step.is_discarded()) e.steps.push_back(std::move(step));
  }
}

// The same red, green, blue, alpha form that the controller records, so a test can compare the
// colour given at creation with one set later.
std::string colour_text(COREWEBVIEW2_COLOR c) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "#%02x%02x%02x%02x", c.R, c.G, c.B, c.A);
  return hex;
}

// Environment10's controller options: the web view's background from its first frame
// (ControllerOptions3).
class ControllerOptions final
    : public Object<ICoreWebView2ControllerOptions4Stub, IID_ICoreWebView2ControllerOptions,
                    IID_ICoreWebView2ControllerOptions2, IID_ICoreWebView2ControllerOptions3,
                    IID_ICoreWebView2ControllerOptions4> {
 public:
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* c) override {
    *c = background_.value_or(COREWEBVIEW2_COLOR{255, 255, 255, 255});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR c) override {
    // The same rule as on the controller, applied here because the controller takes this colour
    // unchecked.
    if (c.A != 0 && c.A != 255) return E_INVALIDARG;
    background_ = c;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ProfileName(LPWSTR* name) override {
    *name = co_string("");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL* v) override {
    *v = FALSE;
    return S_OK;
  }
  // Empty when the client set no colour, which create_controller records as null; the getter above
  // answers white in that case.
  std::optional<COREWEBVIEW2_COLOR> background() const { return background_; }

 private:
  std::optional<COREWEBVIEW2_COLOR> background_;
};

class ExitedArgs final : public Object<ICoreWebView2BrowserProcessExitedEventArgsStub,
                                       IID_ICoreWebView2BrowserProcessExitedEventArgs> {
 public:
  HRESULT STDMETHODCALLTYPE
  get_BrowserProcessExitKind(COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND* kind) override {
    *kind = COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_FAILED;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* pid) override {
    *pid = 4242;
    return S_OK;
  }
};

class Environment;
// Plain pointers without references: the constructor adds an environment and the destructor takes
// it out, so being listed does not keep one alive. The newest stands last, which current() relies
// on.
std::vector<Environment*> g_environments;  // alive, for BrowserProcessExited

class Environment final
    : public Object<EnvironmentNewest, IID_ICoreWebView2Environment, IID_ICoreWebView2Environment2,
                    IID_ICoreWebView2Environment3, IID_ICoreWebView2Environment4,
                    IID_ICoreWebView2Environment5, IID_ICoreWebView2Environment6,
                    IID_ICoreWebView2Environment7, IID_ICoreWebView2Environment8,
                    IID_ICoreWebView2Environment9, IID_ICoreWebView2Environment10,
                    IID_ICoreWebView2Environment11, IID_ICoreWebView2Environment12,
                    IID_ICoreWebView2Environment13, IID_ICoreWebView2Environment14> {
 public:
  Environment() { g_environments.push_back(this); }
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    return create_controller(parent, std::nullopt, handler);
  }
  // Environment10.
  HRESULT STDMETHODCALLTYPE
  CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** options) override {
    if (options == nullptr) return E_POINTER;
    *options = new ControllerOptions();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerWithOptions(
      HWND parent, ICoreWebView2ControllerOptions* options,
      ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    std::optional<COREWEBVIEW2_COLOR> background;
    // Assumes an object made by CreateCoreWebView2ControllerOptions above. Null options are
    // accepted and mean no chosen background.
    if (options != nullptr) background = static_cast<ControllerOptions*>(options)->background();
    return create_controller(parent, background, handler);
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
  // Environment5. IDL: "raised when the collection of WebView2 Runtime processes for the
  // browser process of this environment terminate ... after all resources have been released
  // (including the user data folder)".
  HRESULT STDMETHODCALLTYPE add_BrowserProcessExited(
      ICoreWebView2BrowserProcessExitedEventHandler* h, EventRegistrationToken* t) override {
    record(json{{"event", "subscribe"}, {"name", "BrowserProcessExited"}});
    return exited_.add(h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_BrowserProcessExited(EventRegistrationToken t) override {
    return exited_.remove(t);
  }
  HRESULT create_controller(HWND parent, std::optional<COREWEBVIEW2_COLOR> background,
                            ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    // These errors come back from the call itself, and the handler is then not invoked. Otherwise
    // the call succeeds and the controller follows in a later turn.
    if (handler == nullptr || !::IsWindow(parent)) return E_INVALIDARG;
    record(json{{"event", "create_controller"},
                {"parent", window_report(parent)},
                {"background", background ? json(colour_text(*background)) : json(nullptr)}});
    handler->AddRef();
    post([handler, parent, background] {
      auto* controller = new Controller(parent, background);
      handler->Invoke(S_OK, controller);
      // Drops the creation reference. If the client did not keep one in its handler, the
      // controller is destroyed here and its destructor closes the view.
      controller->Release();
      handler->Release();
    });
    return S_OK;
  }

  // Tells this environment's subscribers and returns how many were asked; browser_exit adds the
  // numbers up over all environments.
  std::size_t browser_exited() {
    auto* args = new ExitedArgs();
    const std::size_t asked = exited_.raise(static_cast<ICoreWebView2Environment*>(this), args);
    args->Release();
    return asked;
  }

 private:
  ~Environment() override {
    exited_.clear();
    // Leaves the list on destruction, so that neither browser_exit nor current() finds a dead
    // pointer.
    std::erase(g_environments, this);
  }
  Event<ICoreWebView2BrowserProcessExitedEventHandler> exited_;
};

// The browser process ends. IDL, PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED: "The WebView
// automatically moves to the Closed state. The app has to recreate a new WebView". ProcessFailed,
// and the web view closed; its processes hold the user-data folder for `release_ms` more, while
// a new environment on it fails (the folder is in use, HRESULT_FROM_WIN32(ERROR_INVALID_STATE)
// as for a running instance of other options); then BrowserProcessExited, "after all resources
// have been released (including the user data folder)".
void browser_exit(WebView& view, DWORD release_ms) {
  // The process is gone before anyone hears of it: the folder is held from now on.
  const DWORD due = ::GetTickCount() + release_ms;
  engine().folder_held_until = due;
  ++engine().browser_generation;
  // Taken before the event is raised and held by a reference, because the client's ProcessFailed
  // handler may close or release its controller, which also clears g_controller. If it did,
  // closed_by_engine finds no view and does nothing.
  Controller* closing = g_controller;
  closing->AddRef();
  view.process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
  closing->closed_by_engine();
  closing->Release();
  post_at(due, [] {
    // The folder is freed before anyone is told, so a client that asks for a new environment from
    // its BrowserProcessExited handler is not refused for a held folder.
    engine().folder_held_until.reset();
    std::size_t asked = 0;
    // Walks a copy, since a handler may release an environment, whose destructor changes the list.
    for (Environment* env : std::vector<Environment*>(g_environments)) {
      env->AddRef();
      asked += env->browser_exited();
      env->Release();
    }
    record(json{{"event", "browser_process_exited"}, {"asked", asked}});
  });
}

// The system's light/dark setting for apps, as Settings > Personalization > Colours writes it,
// and the broadcast that tells top-level windows.
void set_system_theme(HWND window, bool dark) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER,
                        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                        nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
    // The registry value asks about the light theme, so dark is written as 0 and light as 1.
    const DWORD light = dark ? 0 : 1;
    ::RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&light),
                     sizeof light);
    ::RegCloseKey(key);
  }
  // Recorded before the message is sent, so what the client does in response stands after this
  // line in the record.
  record(json{{"event", "system_theme"}, {"dark", dark}});
  ::SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
}

}  // namespace

namespace fake {

// A picture of the moment for one feature step. The pointers carry no reference and may be null,
// so a handler that defers work has to add its own. Unlike run_step, it gives no parent window
// once the view is gone.
Current current() {
  Current now;
  now.view = g_view;
  now.controller = g_controller;
  now.environment = g_environments.empty() ? nullptr : g_environments.back();
  now.parent = g_view != nullptr ? g_view->parent() : nullptr;
  return now;
}

}  // namespace fake

// The entry point the client calls. Only a null handler fails in the call itself; any other
// outcome, good or bad, reaches the handler from a later tick, so the calling thread has to run a
// message loop.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (handler == nullptr) return E_POINTER;
  if (user_data_folder != nullptr) set_profile_folder(user_data_folder);
  json described = nullptr;
  if (options != nullptr) {
    // The getters hand over strings that the caller must free, and each is freed once its text is
    // copied. A null string is recorded as empty, while an option whose getter fails is left out.
    LPWSTR language = nullptr, arguments = nullptr, version = nullptr;
    described = json::object();
    if (SUCCEEDED(options->get_Language(&language))) {
      described["language"] = language != nullptr ? to_utf8(language) : "";
      ::CoTaskMemFree(language);
    }
    if (SUCCEEDED(options->get_AdditionalBrowserArguments(&arguments))) {
      described["arguments"] = arguments != nullptr ? to_utf8(arguments) : "";
      ::CoTaskMemFree(arguments);
    }
    if (SUCCEEDED(options->get_TargetCompatibleBrowserVersion(&version))) {
      described["target_version"] = version != nullptr ? to_utf8(version) : "";
      ::CoTaskMemFree(version);
    }
  }
  // Once per process: a client that restarts the engine makes a second environment.
  if (engine().timer == 0) {
    load_script();
    // A timer without a window belongs to the calling thread, and tick is called when that thread
    // dispatches the timer's messages. All later work of the engine thus runs there.
    engine().timer = ::SetTimer(nullptr, 0, 10, &tick);
    hook_system_calls();
  }
  Engine& e = engine();
  HRESULT outcome = S_OK;
  // Failures the script asked for come first and are used up one per call: a count of 2 fails two
  // creations and lets the third through to the folder check.
  if (e.failing_environments > 0) {
    --e.failing_environments;
    outcome = e.environment_failure;
  } else if (e.folder_held_until) {
    // Decided at the time of the call. The client gets this failure even if the folder is freed
    // before its handler runs, and has to call again.
    outcome = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  }
  // Written for refused calls too, so a test can count the client's attempts. The result is
  // unsigned, so E_FAIL shows as 2147500037 and not as a negative number.
  record(json{{"event", "create_environment"},
              {"browser_folder", browser_folder != nullptr ? to_utf8(browser_folder) : ""},
              {"user_data_folder", user_data_folder != nullptr ? to_utf8(user_data_folder) : ""},
              {"options", described},
              {"result", static_cast<unsigned long>(outcome)}});
  handler->AddRef();
  // The outcome comes through the handler, later, as the loader reports it.
  post([handler, outcome] {
    if (FAILED(outcome)) {
      handler->Invoke(outcome, nullptr);
    } else {
      auto* environment = new Environment();
      handler->Invoke(S_OK, environment);
      // The handler has to add a reference to keep the environment; otherwise it ends here and
      // leaves g_environments again.
      environment->Release();
    }
    handler->Release();
  });
  return S_OK;
}

namespace fake {

void navigation_to_download(ICoreWebView2* view, const std::string& uri, bool user,
                            std::function<void(std::function<void()>)> download) {
  // Gives other source files a way to the view class, which is private to this one. A null pointer
  // or another kind of view is ignored, and the download function is then not called.
  if (auto* v = dynamic_cast<WebView*>(view)) {
    v->navigation_to_download(uri, user, std::move(download));
  }
}

void frame_navigation_of(ICoreWebView2* view, const std::string& uri) {
  if (auto* v = dynamic_cast<WebView*>(view)) v->frame_navigation(uri);
}

}  // namespace fake
