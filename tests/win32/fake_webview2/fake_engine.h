// What every part of the simulated engine shares: text and COM helpers, the record, the engine's
// task queue, COM objects that answer for their interface versions, events, the script's steps,
// and the runtime mode.
//
// Newer interfaces: the engine's objects implement the newest interface of each family (the
// generated `<Interface>Stub`s answer E_NOTIMPL), and answer QueryInterface for every version
// unless the run simulates an older runtime (ORVANE_FAKE_WEBVIEW2_RUNTIME=older), where only the
// base interfaces answer and every newer one is E_NOINTERFACE, as a runtime that predates it
// does. A feature adds its methods in a file of its own, as a template over the chain's base
// (newer_interfaces.h), and its script steps with register_step().
#pragma once

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "webview2_stubs.h"

namespace fake {

using nlohmann::json;

inline std::string to_utf8(std::wstring_view w) {
  if (w.empty()) return {};
  int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                        nullptr);
  return out;
}

inline std::wstring to_utf16(std::string_view s) {
  if (s.empty()) return {};
  int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

inline std::wstring env(const wchar_t* name) {
  const DWORD n = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return {};
  std::wstring v(n, L'\0');
  v.resize(::GetEnvironmentVariableW(name, v.data(), n));
  return v;
}

inline LPWSTR co_string(std::string_view s) {
  const std::wstring w = to_utf16(s);
  auto* out = static_cast<LPWSTR>(::CoTaskMemAlloc((w.size() + 1) * sizeof(wchar_t)));
  if (out != nullptr) std::copy(w.c_str(), w.c_str() + w.size() + 1, out);
  return out;
}

// One line of the record: what the client did, or what the engine raised and how it was answered.
inline void record(json entry) {
  static const std::wstring path = env(L"ORVANE_FAKE_WEBVIEW2_RECORD");
  if (path.empty()) return;
  entry["t"] = ::GetTickCount();
  std::ofstream out(std::filesystem::path(path), std::ios::app | std::ios::binary);
  out << entry.dump() << '\n';
}

// True when this run simulates a runtime older than every newer interface.
inline bool older_runtime() {
  static const bool older = env(L"ORVANE_FAKE_WEBVIEW2_RUNTIME") == L"older";
  return older;
}

// IUnknown for one family of interfaces: `Base` always, each of `Newer` only on a current
// runtime. `Stub` implements the newest of them.
template <class Stub, const IID& Base, const IID&... Newer>
class Object : public Stub {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    const bool newer = ((riid == Newer) || ...);
    if (riid == IID_IUnknown || riid == Base || (newer && !older_runtime())) {
      *out = static_cast<Stub*>(this);
      this->AddRef();
      return S_OK;
    }
    if (newer) record(json{{"event", "no_interface"}, {"iid", iid_text(riid)}});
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
  static std::string iid_text(REFIID iid) {
    wchar_t buf[64];
    const int n = ::StringFromGUID2(iid, buf, 64);
    return n > 0 ? to_utf8(std::wstring_view(buf, static_cast<std::size_t>(n - 1))) : "";
  }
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
  void clear() {
    for (auto& [t, h] : handlers) h->Release();
    handlers.clear();
  }
};

// The engine's work queue: one task, or one script step, a tick of the thread's 10 ms timer,
// from the message loop; never inside the call that caused it.
void post(std::function<void()> task);
// The same once the tick count reaches `due` (waiting never holds up the queue or the script).
void post_at(DWORD due, std::function<void()> task);
// How many times the browser process has ended. What the engine carries in that process (a
// download's transfer) lives in one of these.
int browser_generation();

// A deferral (IDL: ICoreWebView2Deferral, "Completes the associated deferred event"): the engine
// reads the event's answer only once Complete() is called, and acts on it from the loop, later.
class Deferral final : public Object<ICoreWebView2DeferralStub, IID_ICoreWebView2Deferral> {
 public:
  explicit Deferral(std::function<void()> done) : done_(std::move(done)) {}
  HRESULT STDMETHODCALLTYPE Complete() override {
    // "Complete should only be run once for each deferral taken."
    if (!done_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    record(json{{"event", "deferral_completed"}});
    post(std::exchange(done_, nullptr));
    return S_OK;
  }

 private:
  std::function<void()> done_;
};

// Event arguments whose handler may take a deferral: then() runs the engine's next step at once
// when none was taken, else when the deferral completes.
template <class Base>
class WithDeferral : public Base {
 public:
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    if (out == nullptr) return E_POINTER;
    deferred_ = true;
    this->AddRef();
    *out = new Deferral([this] {
      completed_ = true;
      if (pending_) std::exchange(pending_, nullptr)();
      this->Release();
    });
    record(json{{"event", "deferral_taken"}});
    return S_OK;
  }
  void then(std::function<void()> next) {
    if (!deferred_ || completed_) {
      next();
    } else {
      pending_ = std::move(next);
    }
  }

 private:
  bool deferred_ = false;
  bool completed_ = false;
  std::function<void()> pending_;
};

// What the script drives: the current web view, its controller and window, the environment
// (null when there is none).
struct Current {
  ICoreWebView2* view = nullptr;
  ICoreWebView2Controller* controller = nullptr;
  ICoreWebView2Environment* environment = nullptr;
  HWND parent = nullptr;
};
Current current();

// A script step of a feature: {"do": name, ...}; run with a web view only.
using StepHandler = std::function<void(const json& step, const Current& now)>;
// Registers at static initialisation; returns true so that a file can write
// `const bool registered = register_step(...);`.
bool register_step(const std::string& name, StepHandler handler);

}  // namespace fake
