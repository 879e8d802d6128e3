# The Edge WebView2 SDK, a build input like ada: any unpacked copy of the NuGet package
# Microsoft.Web.WebView2 1.0.3351.48 (its own layout), named by ORVANE_WEBVIEW2_SDK. Nothing of
# it is committed. The files the build uses are checked against their SHA-256; a mismatch stops
# the configuration. Without the folder the Windows client is not built (the Windows services
# and their tests still are) and ORVANE_WEBVIEW2_SDK_FOUND is false.
#
# Provides orvane::webview2_headers (WebView2.h, with the EventToken.h that MinGW lacks) and
# ORVANE_WEBVIEW2_LOADER, the x64 WebView2Loader.dll that ships beside the executable.
set(ORVANE_WEBVIEW2_SDK "" CACHE PATH
    "Unpacked Microsoft.Web.WebView2 1.0.3351.48 package (the folder holding build/native)")
set(ORVANE_WEBVIEW2_SDK_FOUND FALSE)
if(ORVANE_WEBVIEW2_SDK STREQUAL "" OR NOT EXISTS "${ORVANE_WEBVIEW2_SDK}/build/native/include")
  message(WARNING "WebView2 SDK not found (ORVANE_WEBVIEW2_SDK=\"${ORVANE_WEBVIEW2_SDK}\"): the "
                  "Windows client orvane-trader.exe and its tests are skipped; the Windows "
                  "services are still built and tested.")
  return()
endif()

set(_wv2_files
  "build/native/include/WebView2.h"
  603ad125cf640a26ceaf018700c5764b8897923be46503effd4e153a1e9feeb0
  "build/native/x64/WebView2Loader.dll"
  2d64a312551930dc56612cf358fcfd23133c0596a88c3ec1c467c392ff00b493)
while(_wv2_files)
  list(POP_FRONT _wv2_files _file _want)
  set(_path "${ORVANE_WEBVIEW2_SDK}/${_file}")
  if(NOT EXISTS "${_path}")
    message(FATAL_ERROR "WebView2 SDK: ${_path} is missing; ORVANE_WEBVIEW2_SDK must name an "
                        "unpacked Microsoft.Web.WebView2 1.0.3351.48 package")
  endif()
  file(SHA256 "${_path}" _got)
  if(NOT _got STREQUAL _want)
    message(FATAL_ERROR "WebView2 SDK: SHA-256 mismatch for ${_path} (${_got}, expected "
                        "${_want}); this is not the file of Microsoft.Web.WebView2 1.0.3351.48")
  endif()
endwhile()
set(ORVANE_WEBVIEW2_LOADER "${ORVANE_WEBVIEW2_SDK}/build/native/x64/WebView2Loader.dll")

# WebView2.h includes "EventToken.h"; MinGW has it as <eventtoken.h>.
set(_shim "${PROJECT_BINARY_DIR}/webview2-shim")
file(WRITE "${_shim}/EventToken.h.new" "#pragma once\n#include <eventtoken.h>\n")
file(COPY_FILE "${_shim}/EventToken.h.new" "${_shim}/EventToken.h" ONLY_IF_DIFFERENT)
orvane_library(webview2_headers INTERFACE)
# SYSTEM: the generated header is not ours to hold to our warnings.
target_include_directories(orvane_webview2_headers SYSTEM INTERFACE
  "${ORVANE_WEBVIEW2_SDK}/build/native/include" "${_shim}")
set(ORVANE_WEBVIEW2_SDK_FOUND TRUE)
message(STATUS "WebView2 SDK: ${ORVANE_WEBVIEW2_SDK} (checked)")
