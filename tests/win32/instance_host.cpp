// The test host of the Windows single-instance service, built with the executable's resources.
// Each process claims the instance of ORVANE_TEST_IDENTIFIER with its own arguments and working
// directory, as the client does at start-up, and then:
//   primary:      records every hand-over (one JSON line each) in ORVANE_TEST_RECORD, and ends
//                 with 0 after ORVANE_TEST_EXPECT of them, or with 3 after ORVANE_TEST_LIFETIME_MS;
//   handed over:  ends with 0;   failed: ends with 1;   independent: ends with 5.
// Its role goes to the file ORVANE_TEST_ROLE as soon as it is known. ORVANE_TEST_STALL=1 makes a
// primary that never reads its messages (a hung instance). ORVANE_TEST_WINDOW_DELAY_MS makes a
// primary that holds the mutex that long before it creates its window ("never": not at all).
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "single_instance/win32/handover_window.h"
#include "single_instance/win32/instance_names.h"
#include "single_instance/win32/single_instance.h"
#include "win32/handle.h"
#include "win32/process.h"
#include "win32/utf16.h"

namespace {

using Clock = std::chrono::steady_clock;
using shell::single_instance::Handover;

std::optional<std::string> env(const wchar_t* name) {
  wchar_t buf[4096];
  const DWORD n = ::GetEnvironmentVariableW(name, buf, 4096);
  if (n == 0 || n >= 4096) return std::nullopt;
  return shell::win32::to_utf8(std::wstring_view(buf, n));
}

std::filesystem::path as_path(const std::string& utf8) {
  return std::filesystem::path(shell::win32::to_utf16(utf8));
}

void write_role(const std::string& role) {
  const auto file = env(L"ORVANE_TEST_ROLE");
  if (!file) return;
  const auto partial = as_path(*file + ".partial");
  { std::ofstream(partial, std::ios::binary) << role << '\n'; }
  ::MoveFileExW(partial.c_str(), as_path(*file).c_str(), MOVEFILE_REPLACE_EXISTING);
}

struct Primary {
  int received = 0;
  DWORD window_thread = ::GetCurrentThreadId();

  void record(const Handover& h) {
    ++received;
    const auto file = env(L"ORVANE_TEST_RECORD");
    if (!file) return;
    nlohmann::json line{{"cwd", h.working_directory},
                        {"args", h.arguments},
                        {"on_window_thread", ::GetCurrentThreadId() == window_thread}};
    std::ofstream out(as_path(*file), std::ios::binary | std::ios::app);
    out << line.dump() << '\n';
  }
};

// Pumps this thread's messages until `done` or the deadline; true when done.
template <class Done>
bool pump_until(Done done, Clock::time_point deadline) {
  while (!done()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  return true;
}

int serve(Primary& primary, Clock::time_point deadline) {
  const int expect = std::atoi(env(L"ORVANE_TEST_EXPECT").value_or("0").c_str());
  if (env(L"ORVANE_TEST_STALL") == "1") {
    std::this_thread::sleep_until(deadline);
    return 3;
  }
  return pump_until([&] { return primary.received >= expect; }, deadline) ? 0 : 3;
}

// A primary that is slow between taking the mutex and creating its window, built from the same
// pieces as claim_instance.
int delayed_primary(const std::string& identifier, const std::string& delay,
                    Clock::time_point deadline) {
  const auto names = shell::single_instance::win32_instance_names(identifier);
  shell::win32::UniqueHandle mutex(::CreateMutexW(nullptr, FALSE, names.mutex.c_str()));
  if (!mutex || ::GetLastError() == ERROR_ALREADY_EXISTS) return 6;
  write_role("locked");
  if (delay == "never") {
    std::this_thread::sleep_until(deadline);
    return 3;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(delay.c_str())));
  Primary primary;
  auto window = shell::single_instance::HandoverWindow::create(
      names.window, [&](Handover h) { primary.record(h); });
  if (!window) return 7;
  write_role("primary");
  return serve(primary, deadline);
}

}  // namespace

int main() {
  const auto identifier = env(L"ORVANE_TEST_IDENTIFIER");
  if (!identifier) return 64;
  const int lifetime = std::atoi(env(L"ORVANE_TEST_LIFETIME_MS").value_or("30000").c_str());
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(lifetime);
  if (const auto delay = env(L"ORVANE_TEST_WINDOW_DELAY_MS")) {
    return delayed_primary(*identifier, *delay, deadline);
  }

  Primary primary;
  const Handover launch{shell::win32::working_directory(), shell::win32::process_arguments()};
  auto claim = shell::single_instance::claim_instance(*identifier, launch,
                                                      [&](Handover h) { primary.record(h); });
  using Kind = shell::single_instance::Claim::Kind;
  switch (claim.kind) {
    case Kind::primary:
      write_role("primary");
      return serve(primary, deadline);
    case Kind::handed_over:
      write_role("handed_over");
      return 0;
    case Kind::independent:
      write_role("independent: " + claim.message);
      return 5;
    case Kind::failed:
      write_role("failed: " + claim.message);
      return 1;
  }
  return 2;
}
