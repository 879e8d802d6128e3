// The page's script dialogs in the simulated engine (ScriptDialogOpening on the base
// ICoreWebView2, AreDefaultScriptDialogsEnabled on the base ICoreWebView2Settings):
//   {"do": "script_dialog", "kind": "alert" | "confirm" | "prompt" | "beforeunload",
//    "uri": <the asking frame's URI>, "message": ..., "default": ..., "name": ...}
// Each records its outcome once the page's script would go on: whether the runtime's own dialog
// showed, how many handlers were asked, whether the answer was Accept, the ResultText, and how
// long the script was blocked.
#include "fake_features.h"

namespace fake {
namespace {

COREWEBVIEW2_SCRIPT_DIALOG_KIND kind_named(const std::string& name) {
  if (name == "confirm") return COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM;
  if (name == "prompt") return COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT;
  if (name == "beforeunload") return COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD;
  return COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT;
}

// The page's script is blocked while a dialog is open: its next dialog waits behind it.
struct PageScript {
  bool blocked = false;
  std::deque<std::pair<ICoreWebView2*, json>> waiting;
};

PageScript& page_script() {
  static PageScript script;
  return script;
}

void raise(ICoreWebView2* view, const json& step);

class Args final : public Object<ICoreWebView2ScriptDialogOpeningEventArgsStub,
                                 IID_ICoreWebView2ScriptDialogOpeningEventArgs> {
 public:
  explicit Args(json step) : step_(std::move(step)), raised_(::GetTickCount()) {}

  // IDL: "The URI of the page that requested the dialog box." Here: the asking frame's.
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override {
    *v = co_string(step_.value("uri", ""));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* v) override {
    *v = kind_named(step_.value("kind", "alert"));
    return S_OK;
  }
  // IDL: "the first parameter passed to `alert`, `confirm`, and `prompt` and is empty for
  // `beforeunload`".
  HRESULT STDMETHODCALLTYPE get_Message(LPWSTR* v) override {
    const bool leaving = step_.value("kind", "") == "beforeunload";
    *v = co_string(leaving ? std::string() : step_.value("message", ""));
    return S_OK;
  }
  // IDL: "The second parameter passed to the JavaScript prompt dialog."
  HRESULT STDMETHODCALLTYPE get_DefaultText(LPWSTR* v) override {
    *v = co_string(step_.value("default", ""));
    return S_OK;
  }
  // IDL: "The host may run this to respond with **OK** to `confirm`, `prompt`, and
  // `beforeunload` dialogs. Do not run this method to indicate cancel."
  HRESULT STDMETHODCALLTYPE Accept() override {
    accepted_ = true;
    return S_OK;
  }
  // IDL: "The return value from the JavaScript prompt function if `Accept` is run."
  HRESULT STDMETHODCALLTYPE get_ResultText(LPWSTR* v) override {
    *v = co_string(to_utf8(result_));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ResultText(LPCWSTR v) override {
    result_ = v != nullptr ? v : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override;

  // The page's script goes on with the answer as it stands.
  void finish(std::size_t asked) {
    if (finished_) return;
    finished_ = true;
    const std::string kind = step_.value("kind", "alert");
    json result = nullptr;  // what the page's call returns (undefined for alert)
    if (kind == "confirm" || kind == "beforeunload") result = accepted_;
    // IDL: prompt "returns the value of `ResultText` if `Accept` is run and otherwise returns
    // `FALSE`" (the page sees null).
    if (kind == "prompt") result = accepted_ ? json(to_utf8(result_)) : json(nullptr);
    record(json{{"event", "script_dialog"},
                {"name", step_.value("name", "")},
                {"kind", kind},
                {"uri", step_.value("uri", "")},
                {"runtime_dialog", false},
                {"asked", asked},
                {"deferred", deferred_},
                {"accepted", accepted_},
                {"result", result},
                {"blocked_ms", ::GetTickCount() - raised_}});
    // The page's script runs on, and its next dialog may come.
    post([] {
      PageScript& script = page_script();
      script.blocked = false;
      if (script.waiting.empty()) return;
      auto [view, next] = script.waiting.front();
      script.waiting.pop_front();
      raise(view, next);
      view->Release();
    });
  }
  void raised(std::size_t asked) {
    asked_ = asked;
    // IDL, add_ScriptDialogOpening: "If a deferral is not taken on the event args, the
    // subsequent scripts are blocked until the event handler returns."
    if (!deferred_) finish(asked);
  }
  std::size_t asked() const { return asked_; }
  void taken() { deferred_ = true; }

 private:
  json step_;
  DWORD raised_;
  std::wstring result_;
  bool accepted_ = false;
  bool deferred_ = false;
  bool finished_ = false;
  std::size_t asked_ = 0;
};

// IDL, add_ScriptDialogOpening: "If a deferral is taken, the scripts are blocked until the
// deferral is completed"; ICoreWebView2Deferral: "Complete should only be run once for each
// deferral taken." The answer is read when Complete is called.
class DialogDeferral final : public Object<ICoreWebView2DeferralStub, IID_ICoreWebView2Deferral> {
 public:
  explicit DialogDeferral(Args* args) : args_(args) { args_->AddRef(); }
  HRESULT STDMETHODCALLTYPE Complete() override {
    if (args_ == nullptr) {
      record(json{{"event", "deferral_completed_again"}});
      return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    }
    record(json{{"event", "deferral_completed"}});
    args_->finish(args_->asked());
    std::exchange(args_, nullptr)->Release();
    return S_OK;
  }

 private:
  ~DialogDeferral() override {
    if (args_ != nullptr) args_->Release();
  }
  Args* args_;
};

HRESULT STDMETHODCALLTYPE Args::GetDeferral(ICoreWebView2Deferral** out) {
  if (out == nullptr) return E_POINTER;
  taken();
  *out = new DialogDeferral(this);
  record(json{{"event", "deferral_taken"}});
  return S_OK;
}

void raise(ICoreWebView2* view, const json& step) {
  auto* page = dynamic_cast<PageFeatureEvents*>(view);
  if (page == nullptr) return;
  PageScript& script = page_script();
  if (script.blocked) {
    view->AddRef();
    script.waiting.emplace_back(view, step);
    return;
  }
  // IDL, add_ScriptDialogOpening: "This event only triggers if the
  // `ICoreWebView2Settings::AreDefaultScriptDialogsEnabled` property is set to `FALSE`"; with
  // it TRUE the runtime shows its own dialog, which this engine only notes.
  if (page->document_default_dialogs) {
    record(json{{"event", "script_dialog"},
                {"name", step.value("name", "")},
                {"kind", step.value("kind", "alert")},
                {"uri", step.value("uri", "")},
                {"runtime_dialog", true},
                {"asked", 0}});
    return;
  }
  script.blocked = true;
  auto* args = new Args(step);
  args->raised(page->script_dialog_opening.raise(
      view, static_cast<ICoreWebView2ScriptDialogOpeningEventArgs*>(args)));
  args->Release();
}

const bool registered = register_step(
    "script_dialog", [](const json& step, const Current& now) { raise(now.view, step); });

}  // namespace
}  // namespace fake
