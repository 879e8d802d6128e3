// Stands in for an installed client that Setup asks to close (packaged as orvane-trader.exe by
// the tests' older installer):
//   close_probe.exe <record> close|stay
// Shows a window, appends "started" to <record>, and on each WM_CLOSE appends "close". With
// "close" it then appends "closed" and ends with 0, as the client ends after writing its state;
// with "stay" it keeps running until the file <record>.quit exists.
#include <windows.h>

#include <shellapi.h>

#include <fstream>
#include <string>

namespace {

std::wstring g_record;
bool g_stay = false;

void note(const char* line) {
  std::ofstream out(g_record.c_str(), std::ios::app);
  out << line << "\n";
}

LRESULT CALLBACK window_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CLOSE:
      note("close");
      if (!g_stay) {
        note("closed");
        ::DestroyWindow(w);
      }
      return 0;
    case WM_TIMER:
      if (::GetFileAttributesW((g_record + L".quit").c_str()) != INVALID_FILE_ATTRIBUTES) {
        ::DestroyWindow(w);
      }
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(w, msg, wp, lp);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 3) return 64;
  g_record = argv[1];
  g_stay = std::wstring(argv[2]) == L"stay";
  WNDCLASSW wc{};
  wc.lpfnWndProc = window_proc;
  wc.hInstance = instance;
  wc.lpszClassName = L"OrvaneCloseProbe";
  if (!::RegisterClassW(&wc)) return 1;
  HWND w = ::CreateWindowExW(0, wc.lpszClassName, L"close probe", WS_OVERLAPPEDWINDOW, 0, 0, 300,
                             200, nullptr, nullptr, instance, nullptr);
  if (w == nullptr) return 1;
  ::ShowWindow(w, SW_SHOWNORMAL);
  ::SetTimer(w, 1, 100, nullptr);
  note("started");
  MSG m;
  while (::GetMessageW(&m, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&m);
    ::DispatchMessageW(&m);
  }
  return 0;
}
