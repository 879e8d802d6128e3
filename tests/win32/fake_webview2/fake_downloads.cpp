// Downloads of the simulated engine (ICoreWebView2_4's DownloadStarting, the download operation).
// Steps:
//   {"do": "download", "uri": ..., "via": "navigation" | "frame" | "none", "user": true,
//    "suggested": "report.csv", "content": "...", "chunks": 4, "chunk_ms": 200,
//    "fail_after": <bytes>}
// "navigation": the main frame navigates to the URI and its response is saved; "frame": an iframe
// does; "none": no navigation leads to it (a link with the download attribute, a blob: export).
// The bytes go to the ResultFilePath the client leaves, really, in `chunks` parts; with
// `fail_after` the transfer breaks off there and, as an interrupted download may, leaves what it
// had written.
#include <shlobj.h>

#include <map>

#include "fake_features.h"

namespace fake {
namespace {

std::wstring downloads_folder() {
  PWSTR path = nullptr;
  std::wstring out;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &path))) out = path;
  ::CoTaskMemFree(path);
  return out;
}

class Operation final
    : public Object<ICoreWebView2DownloadOperationStub, IID_ICoreWebView2DownloadOperation> {
 public:
  Operation(std::string uri, std::wstring path, INT64 total)
      : uri_(std::move(uri)), path_(std::move(path)), total_(total) {}

  HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler* h,
                                             EventRegistrationToken* t) override {
    return state_changed_.add(h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_StateChanged(EventRegistrationToken t) override {
    return state_changed_.remove(t);
  }
  HRESULT STDMETHODCALLTYPE add_BytesReceivedChanged(
      ICoreWebView2BytesReceivedChangedEventHandler* h, EventRegistrationToken* t) override {
    return bytes_changed_.add(h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_BytesReceivedChanged(EventRegistrationToken t) override {
    return bytes_changed_.remove(t);
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override {
    *v = co_string(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_MimeType(LPWSTR* v) override {
    *v = co_string("application/octet-stream");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ContentDisposition(LPWSTR* v) override {
    *v = co_string("attachment");
    return S_OK;
  }
  // IDL: "Returns -1 if the size is unknown."
  HRESULT STDMETHODCALLTYPE get_TotalBytesToReceive(INT64* v) override {
    *v = total_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BytesReceived(INT64* v) override {
    *v = received_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* v) override {
    *v = co_string(to_utf8(path_));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* v) override {
    *v = state_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* v) override {
    *v = reason_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_EstimatedEndTimeChanged(
      ICoreWebView2EstimatedEndTimeChangedEventHandler* h, EventRegistrationToken* t) override {
    return end_time_changed_.add(h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_EstimatedEndTimeChanged(EventRegistrationToken t) override {
    return end_time_changed_.remove(t);
  }
  // IDL: "The estimated end time in ISO 8601 Date and Time Format."
  HRESULT STDMETHODCALLTYPE get_EstimatedEndTime(LPWSTR* v) override {
    *v = co_string("2026-12-30T12:00:00Z");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Pause() override {
    record(json{{"event", "download_pause_called"}, {"uri", uri_}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Resume() override {
    record(json{{"event", "download_resume_called"}, {"uri", uri_}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CanResume(BOOL* v) override {
    *v = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Cancel() override {
    record(json{{"event", "download_cancel_called"}, {"uri", uri_}});
    if (state_ == COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) {
      cancel_requested_ = true;
    }
    return S_OK;
  }

  void set_path(std::wstring path) { path_ = std::move(path); }
  const std::wstring& path() const { return path_; }
  bool cancel_requested() const { return cancel_requested_; }
  void received(INT64 n) {
    received_ = n;
    bytes_changed_.raise(static_cast<ICoreWebView2DownloadOperation*>(this),
                         static_cast<IUnknown*>(nullptr));
  }
  void end(COREWEBVIEW2_DOWNLOAD_STATE state, COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason) {
    state_ = state;
    reason_ = reason;
    state_changed_.raise(static_cast<ICoreWebView2DownloadOperation*>(this),
                         static_cast<IUnknown*>(nullptr));
  }

 private:
  std::string uri_;
  std::wstring path_;
  INT64 total_;
  INT64 received_ = 0;
  bool cancel_requested_ = false;
  COREWEBVIEW2_DOWNLOAD_STATE state_ = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason_ = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE;
  Event<ICoreWebView2StateChangedEventHandler> state_changed_;
  Event<ICoreWebView2BytesReceivedChangedEventHandler> bytes_changed_;
  Event<ICoreWebView2EstimatedEndTimeChangedEventHandler> end_time_changed_;
};

class StartingArgs final : public WithDeferral<Object<ICoreWebView2DownloadStartingEventArgsStub,
                                                      IID_ICoreWebView2DownloadStartingEventArgs>> {
 public:
  explicit StartingArgs(Operation* operation) : operation_(operation) { operation_->AddRef(); }
  HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation** v) override {
    operation_->AddRef();
    *v = operation_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* v) override {
    *v = cancel_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL v) override {
    cancel_ = v;
    record(json{{"event", "download_cancel_put"}, {"value", v != FALSE}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* v) override {
    return operation_->get_ResultFilePath(v);
  }
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR v) override {
    if (v == nullptr) return E_INVALIDARG;
    operation_->set_path(v);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* v) override {
    *v = handled_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL v) override {
    handled_ = v;
    return S_OK;
  }
  bool cancelled() const { return cancel_ != FALSE; }
  bool handled() const { return handled_ != FALSE; }

 private:
  ~StartingArgs() override { operation_->Release(); }
  Operation* operation_;
  BOOL cancel_ = FALSE;
  BOOL handled_ = FALSE;
};

struct Transfer {
  Operation* operation;
  std::string content;
  std::size_t chunks;
  DWORD chunk_ms;
  std::optional<std::size_t> fail_after;
  std::size_t written = 0;
  int generation = browser_generation();
};

// Runs `fn` from the engine's queue once `ms` have passed, leaving the script's steps to run
// meanwhile (a thread timer, on the client's thread like every engine task).
std::map<UINT_PTR, std::function<void()>>& timers() {
  static std::map<UINT_PTR, std::function<void()>> t;
  return t;
}

void after_ms(DWORD ms, std::function<void()> fn) {
  const UINT_PTR id =
      ::SetTimer(nullptr, 0, std::max<DWORD>(ms, 1), [](HWND, UINT, UINT_PTR timer, DWORD) {
        ::KillTimer(nullptr, timer);
        auto it = timers().find(timer);
        if (it == timers().end()) return;
        post(std::move(it->second));
        timers().erase(it);
      });
  if (id == 0) {
    post(std::move(fn));
  } else {
    timers()[id] = std::move(fn);
  }
}

void finish(const std::shared_ptr<Transfer>& t, COREWEBVIEW2_DOWNLOAD_STATE state,
            COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason) {
  t->operation->end(state, reason);
  record(
      json{{"event", "download_ended"},
           {"path", to_utf8(t->operation->path())},
           {"state", state == COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED ? "completed" : "interrupted"},
           {"reason", int(reason)},
           {"bytes", t->written}});
  t->operation->Release();
}

// One part of the body a turn, appended to the result file as the engine writes it.
void transfer_next(const std::shared_ptr<Transfer>& t) {
  if (t->generation != browser_generation()) {
    // The browser process that ran the transfer is gone (IDL,
    // PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED: "The WebView automatically moves to the Closed
    // state"); the operation's events came from it, so none follow, and what it had written
    // stays. (DOWNLOAD_PROCESS_CRASHED is the download process's end, which the browser reports.)
    record(json{{"event", "download_lost"},
                {"path", to_utf8(t->operation->path())},
                {"bytes", t->written}});
    t->operation->Release();
    return;
  }
  if (t->operation->cancel_requested()) {
    finish(t, COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED,
           COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED);
    return;
  }
  const std::size_t part =
      (t->content.size() + t->chunks - 1) / std::max<std::size_t>(t->chunks, 1);
  std::size_t n = std::min(part, t->content.size() - t->written);
  if (t->fail_after) n = std::min(n, *t->fail_after - std::min(*t->fail_after, t->written));
  {
    std::ofstream out(std::filesystem::path(t->operation->path()),
                      std::ios::binary | std::ios::app);
    out.write(t->content.data() + t->written, static_cast<std::streamsize>(n));
  }
  t->written += n;
  t->operation->received(static_cast<INT64>(t->written));
  if (t->fail_after && t->written >= *t->fail_after) {
    // IDL, COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED: "The connection with the file host was
    // broken." The partial file stays where it was written.
    finish(t, COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED,
           COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED);
  } else if (t->written >= t->content.size()) {
    finish(t, COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED, COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE);
  } else {
    after_ms(t->chunk_ms, [t] { transfer_next(t); });
  }
}

const bool registered = register_step("download", [](const json& step, const Current& now) {
  const std::string uri = step.value("uri", "");
  const std::string via = step.value("via", "navigation");
  if (via == "navigation") {
    navigation_to_download(now.view, uri, step.value("user", true),
                           [view = now.view, uri, step](std::function<void()> completed) {
                             start_download(view, uri, step, std::move(completed));
                           });
    return;
  }
  if (via == "frame") frame_navigation_of(now.view, uri);
  start_download(now.view, uri, step);
});

}  // namespace

void start_download(ICoreWebView2* view, const std::string& uri, const json& step,
                    std::function<void()> started) {
  auto* events = dynamic_cast<PageFeatureEvents*>(view);
  if (events == nullptr) return;
  const std::string content = step.value("content", std::string(4096, 'x'));
  // IDL, ResultFilePath: the engine's default is the file in the user's downloads folder.
  const std::wstring suggested = to_utf16(step.value("suggested", "download.bin"));
  auto* operation = new Operation(uri, downloads_folder() + L"\\" + suggested,
                                  static_cast<INT64>(content.size()));
  auto* args = new StartingArgs(operation);
  const std::size_t asked = events->download_starting.raise(view, args);
  // IDL, GetDeferral: "Use this operation to complete the event at a later time."
  args->then([args, operation, step, content, uri, asked, started] {
    record(json{{"event", "download_starting"},
                {"uri", uri},
                {"asked", asked},
                {"cancelled", args->cancelled()},
                {"handled", args->handled()},
                {"path", to_utf8(operation->path())}});
    const bool cancelled = args->cancelled();
    args->Release();
    if (started) started();
    if (cancelled) {
      // IDL, add_DownloadStarting: "the download is not saved, no dialog is shown, and the state
      // is changed to COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED with interrupt reason
      // COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED".
      auto t = std::make_shared<Transfer>(Transfer{operation, "", 1, 0, std::nullopt});
      post([t] {
        finish(t, COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED,
               COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED);
      });
      return;
    }
    // IDL, ResultFilePath: "If the directory does not exist, it is created"; "If the path points
    // to an existing file, the file will be overwritten."
    std::error_code ec;
    const std::filesystem::path path(operation->path());
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream(path, std::ios::binary | std::ios::trunc).close();
    std::optional<std::size_t> fail_after;
    if (step.contains("fail_after")) fail_after = step.value("fail_after", std::size_t{0});
    auto t = std::make_shared<Transfer>(Transfer{operation, content,
                                                 step.value("chunks", std::size_t{4}),
                                                 step.value("chunk_ms", DWORD{100}), fail_after});
    // "the download is saved to the default path after the event completes"
    post([t] { transfer_next(t); });
  });
}

}  // namespace fake
