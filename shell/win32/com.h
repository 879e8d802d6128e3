// COM without WRL (MinGW has none of its implementation side): an owning interface pointer,
// completion and event handlers made from lambdas, and strings the callee allocated.
#pragma once

#include <windows.h>

#include <objbase.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>

namespace shell::win32 {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes a reference of its own.
  explicit ComPtr(T* p) : p_(p) {
    if (p_ != nullptr) p_->AddRef();
  }
  ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~ComPtr() { reset(); }

  // Adopts a reference the caller already owns.
  static ComPtr adopt(T* p) {
    ComPtr c;
    c.p_ = p;
    return c;
  }
  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  void reset() noexcept {
    if (p_ != nullptr) std::exchange(p_, nullptr)->Release();
  }
  // For out-parameters.
  T** put() noexcept {
    reset();
    return &p_;
  }
  template <class U>
  ComPtr<U> query(const IID& iid) const {
    ComPtr<U> out;
    if (p_ != nullptr) (void)p_->QueryInterface(iid, reinterpret_cast<void**>(out.put()));
    return out;
  }

 private:
  T* p_ = nullptr;
};

// One COM object implementing one interface (and IUnknown), owned by its references: made with
// one, deleted by the last Release.
template <class Interface>
class ComObject : public Interface {
 public:
  explicit ComObject(const IID& iid) : iid_(iid) {}
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == iid_) {
      *out = static_cast<Interface*>(this);
      AddRef();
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
  virtual ~ComObject() = default;

 private:
  const IID& iid_;
  std::atomic<ULONG> refs_{1};
};

template <class>
struct InvokeOf;
template <class C, class... A>
struct InvokeOf<HRESULT (STDMETHODCALLTYPE C::*)(A...)> {
  using Function = std::function<HRESULT(A...)>;
};

// One handler interface (anything with IUnknown and a single Invoke) around a function.
template <class Interface,
          class Function = typename InvokeOf<decltype(&Interface::Invoke)>::Function>
class Handler;

template <class Interface, class... A>
class Handler<Interface, std::function<HRESULT(A...)>> final : public ComObject<Interface> {
 public:
  Handler(const IID& iid, std::function<HRESULT(A...)> fn)
      : ComObject<Interface>(iid), fn_(std::move(fn)) {}

  HRESULT STDMETHODCALLTYPE Invoke(A... args) override { return fn_ ? fn_(args...) : S_OK; }

 private:
  std::function<HRESULT(A...)> fn_;
};

// A new handler, owned by the returned pointer.
template <class Interface, class F>
ComPtr<Interface> make_handler(const IID& iid, F&& fn) {
  using H = Handler<Interface>;
  return ComPtr<Interface>::adopt(new H(iid, std::forward<F>(fn)));
}

// A string the callee allocated with CoTaskMemAlloc, freed here.
inline std::wstring take_co_string(LPWSTR s) {
  std::wstring out = s != nullptr ? std::wstring(s) : std::wstring();
  ::CoTaskMemFree(s);
  return out;
}

}  // namespace shell::win32
