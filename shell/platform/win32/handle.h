// One move-only owner for every kind of Win32 handle: Handle<Traits> closes what it holds with
// Traits::close, and the aliases below name the kinds this code uses.
#pragma once

#include <windows.h>

#include <utility>

namespace shell::win32 {

template <class Traits>
class Handle {
 public:
  using type = typename Traits::type;

  Handle() = default;
  explicit Handle(type h) noexcept : h_(h) {}
  Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, Traits::invalid())) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.h_, Traits::invalid()));
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }

  type get() const noexcept { return h_; }
  explicit operator bool() const noexcept { return h_ != Traits::invalid(); }
  void reset(type h = Traits::invalid()) noexcept {
    if (h_ != Traits::invalid()) Traits::close(h_);
    h_ = h;
  }
  // For out-parameters: closes what was held and hands out the slot.
  type* put() noexcept {
    reset();
    return &h_;
  }

 private:
  type h_ = Traits::invalid();
};

struct KernelHandleTraits {
  using type = HANDLE;
  static type invalid() noexcept { return nullptr; }
  static void close(type h) noexcept { ::CloseHandle(h); }
};

// CreateFileW reports failure with INVALID_HANDLE_VALUE, not a null handle.
struct FileHandleTraits {
  using type = HANDLE;
  static type invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void close(type h) noexcept { ::CloseHandle(h); }
};

struct RegistryKeyTraits {
  using type = HKEY;
  static type invalid() noexcept { return nullptr; }
  static void close(type h) noexcept { ::RegCloseKey(h); }
};

struct WindowTraits {
  using type = HWND;
  static type invalid() noexcept { return nullptr; }
  static void close(type h) noexcept { ::DestroyWindow(h); }
};

struct LocalMemoryTraits {
  using type = wchar_t*;
  static type invalid() noexcept { return nullptr; }
  static void close(type p) noexcept { ::LocalFree(p); }
};

// Mutexes, threads, processes, events.
using UniqueHandle = Handle<KernelHandleTraits>;
// Files opened with CreateFileW.
using UniqueFile = Handle<FileHandleTraits>;
using UniqueKey = Handle<RegistryKeyTraits>;
// Destroy on the thread that created the window.
using UniqueWindow = Handle<WindowTraits>;
// Text that FormatMessageW allocated.
using UniqueLocalText = Handle<LocalMemoryTraits>;

}  // namespace shell::win32
