// Keeps the Wine desktop of the client's test prefix up between tests: Wine ends a desktop's
// process when no program uses the desktop any more, and the next client then waits some 10 s
// for a new one. Uses the desktop, then sleeps for at most the given number of seconds (the
// fixture's cleanup ends it earlier with the wineserver).
//   desktop_keeper.exe <seconds>
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
  if (::GetDesktopWindow() == nullptr) return 1;
  ::Sleep(static_cast<DWORD>(seconds) * 1000);
  return 0;
}
