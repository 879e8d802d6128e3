# The shell on Windows: the same platform-neutral core as on Linux with its Windows parts, and
# the WebView2 backend compiled in (the loader DLL is loaded on demand, so a second launch that
# hands over never loads it). Included by shell/src/CMakeLists.txt when building for Windows.
set(_core "${PROJECT_SOURCE_DIR}/shell/src")
set(_win "${PROJECT_SOURCE_DIR}/shell/win32")
add_library(orvane_shell STATIC
  ${orvane_shell_core_sources}
  ${_core}/win32/termination_signals.cpp
  ${_win}/main_context.cpp
  ${_win}/webview2_loader.cpp
  ${_win}/webview2_backend.cpp
  ${_win}/newer_interface.cpp
  ${_win}/app_identity.cpp
  ${_win}/webview2_window.cpp
  ${_win}/navigation.cpp
  ${_win}/process_faults.cpp
  ${_win}/bridge.cpp
  ${_win}/builtin_host.cpp
  ${_win}/session_end.cpp
  ${_win}/offline_page.cpp
  ${_win}/web_error_status.cpp
  ${_win}/stopped_page_panel.cpp
  # Behaviours that follow the Linux client's, one file each.
  ${_win}/downloads.cpp
  ${_win}/download_provenance.cpp
  ${_win}/authentication.cpp
  ${_win}/proxy_settings.cpp
  ${_win}/permissions.cpp
  ${_win}/keys.cpp
  ${_win}/virtual_key.cpp
  ${_win}/context_menu.cpp
  ${_win}/page_fullscreen.cpp)
add_library(orvane::shell ALIAS orvane_shell)
target_include_directories(orvane_shell PRIVATE "${_core}")
target_link_libraries(orvane_shell
  PUBLIC orvane::shell_interface orvane::user_dirs orvane::open_external orvane::ada
         nlohmann_json::nlohmann_json
  PRIVATE orvane::brotlidec orvane::webview2_headers orvane::window_state_win32 orvane::win32_base user32 gdi32 ole32 shell32 shlwapi dwmapi)
# The save dialog, the task dialogs and the download bar's progress bar; the user's proxy settings.
target_link_libraries(orvane_shell PRIVATE comctl32 comdlg32 winhttp)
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
