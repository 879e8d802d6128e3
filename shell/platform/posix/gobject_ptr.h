// Owning handles for GLib/GObject values, so logic code never unrefs or frees by hand.
#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>

namespace shell::gtk {

template <class T, void (*Release)(T*)>
struct Releaser {
  void operator()(T* p) const noexcept {
    if (p != nullptr) Release(p);
  }
};

template <class T, void (*Release)(T*)>
using Handle = std::unique_ptr<T, Releaser<T, Release>>;

template <class T>
inline void unref_object(T* p) {
  g_object_unref(p);
}

// A GObject reference that we own.
template <class T>
using ObjectPtr = Handle<T, unref_object<T>>;

inline void free_chars(char* p) { g_free(p); }
using CharsPtr = Handle<char, free_chars>;

inline void free_error(GError* e) { g_error_free(e); }
using ErrorPtr = Handle<GError, free_error>;

inline void unref_bytes(GBytes* b) { g_bytes_unref(b); }
using BytesPtr = Handle<GBytes, unref_bytes>;

}  // namespace shell::gtk

namespace shell::gtk {

// A signal handler for g_signal_connect, from a plain function or a captureless lambda (+[]...).
template <class Fn>
GCallback as_callback(Fn* fn) {
  return reinterpret_cast<GCallback>(fn);
}

}  // namespace shell::gtk
