# The shell on Windows: the same platform-neutral core as on Linux with its Windows parts, and
# the WebView2 backend compiled in (the loader DLL is loaded on demand, so a second launch that
# hands over never loads it). Included by shell/src/CMakeLists.txt when building for Windows.
set(_core "${PROJECT_SOURCE_DIR}/shell/src")
set(_win "${PROJECT_SOURCE_DIR}/shell/win32")
add_library(orvane_shell STATIC
  ${_core}/access_control.cpp
  ${_core}/app_handle.cpp
  ${_core}/app_state.cpp
  ${_core}/builtin_content.cpp
  ${_core}/command_names.cpp
  ${_core}/command_table.cpp
  ${_core}/core_commands.cpp
  ${_core}/event_bus.cpp
  ${_core}/main_frame_gate.cpp
  ${_core}/permission_catalogue.cpp
  ${_core}/service_registry.cpp
  ${_core}/shell.cpp
  ${_core}/web_urls.cpp
  ${_core}/window.cpp
  ${_win}/main_context.cpp
  ${_win}/webview2_loader.cpp
  ${_win}/webview2_backend.cpp
  ${_win}/webview2_window.cpp
  ${_win}/navigation.cpp
  ${_win}/bridge.cpp
  ${_win}/builtin_host.cpp)
add_library(orvane::shell ALIAS orvane_shell)
target_include_directories(orvane_shell PUBLIC "${PROJECT_SOURCE_DIR}/shell/include")
target_link_libraries(orvane_shell
  PUBLIC orvane::ada orvane::shell_names nlohmann_json::nlohmann_json
  PRIVATE orvane::brotlidec orvane::webview2_headers orvane::open_external
          orvane::shell_win32_platform orvane::win32_base user32 gdi32 ole32 shlwapi)
orvane_warnings(orvane_shell)

# The Windows program: GUI subsystem, the resources (icon group 32512, version information, the
# manifest), a 1 MiB main stack like the Linux client's, no symbol tables (half the file), and
# WebView2Loader.dll beside it.
function(orvane_link_shell_core target)
  target_link_libraries(${target} PRIVATE orvane::shell orvane::win32_resources
                                          orvane::win32_base)
  target_link_options(${target} PRIVATE -mwindows -Wl,--stack,1048576 -s)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${ORVANE_WEBVIEW2_LOADER}"
            "$<TARGET_FILE_DIR:${target}>/WebView2Loader.dll"
    VERBATIM)
endfunction()
