// The floor of the second-launch benchmark: a program that loads the same shared libraries as the
// client and exits at once. What a second launch of the client takes beyond this is its own work
// (building its configuration, the hand-over and the wait for the running instance).
//
// One symbol of each library is referenced, so the linker keeps every one of them as a dependency
// and the dynamic loader maps and relocates them all, as it does for the client.
#include <brotli/decode.h>
#include <gio/gio.h>
#include <unwind.h>

#include <cmath>
#include <string>

namespace {

using Symbol = const void*;

// Volatile, so the references survive optimisation.
const Symbol volatile linked[] = {
    reinterpret_cast<Symbol>(&g_file_get_type),       // gio-2.0
    reinterpret_cast<Symbol>(&g_type_name),           // gobject-2.0
    reinterpret_cast<Symbol>(&g_get_prgname),         // glib-2.0
    reinterpret_cast<Symbol>(&BrotliDecoderVersion),  // brotlidec
    reinterpret_cast<Symbol>(&_Unwind_Backtrace),     // gcc_s, the unwinder of exceptions
};

}  // namespace

int main(int argc, char** argv) {
  // libstdc++ and libm, as the client uses them.
  const std::string first = argc > 1 ? argv[1] : "";
  const volatile double half = 0.5;
  return (linked[0] != nullptr && std::nextafter(half, 1.0) > half && first.size() < (1u << 30))
             ? 0
             : 1;
}
