# The distribution's hardening for the trees that ship (the release client and its package, the
# Windows client): what dpkg-buildflags gives with hardening=+all on Debian 12 (fortified libc
# calls, stack protector, format checks, read-only relocations bound at start, position-
# independent executables), and on Windows the PE forms MinGW's linker offers (ASLR with a
# dynamic base and 64-bit entropy, no execution from data pages).
# Sanitizer and fuzzer builds keep their own instrumentation: _FORTIFY_SOURCE's checked calls
# hide the accesses ASan watches, and a Debug build has no optimisation for it to work with.
option(ORVANE_HARDENING "Build with the distribution's hardening flags" ON)
if(NOT ORVANE_HARDENING OR ORVANE_SANITIZE OR ORVANE_FUZZ)
  return()
endif()

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(MINGW)
  add_link_options(-Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat)
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
add_compile_options(
  "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>"
  -fstack-protector-strong -Wformat -Werror=format-security)
add_link_options(-Wl,-z,relro -Wl,-z,now)
