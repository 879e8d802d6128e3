// Stands in for the client as the handler of a URL scheme or of the browser schemes: records the
// arguments it was started with, split as the client splits them, and what the client's launch
// check makes of them, as JSON in the file named by ORVANE_ARGS_RECORD, or in a new file of the
// folder named by ORVANE_ARGS_RECORD_DIR (one file a launch, so launches can be counted).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <windows.h>

#include <nlohmann/json.hpp>

#include "deep_link/command_line.h"
#include "win32/process.h"
#include "win32/utf16.h"

std::wstring variable(const wchar_t* name) {
  const DWORD n = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return {};
  std::wstring value(n, L'\0');
  value.resize(::GetEnvironmentVariableW(name, value.data(), n));
  return value;
}

int main() {
  std::wstring record = variable(L"ORVANE_ARGS_RECORD");
  if (const std::wstring dir = variable(L"ORVANE_ARGS_RECORD_DIR"); !dir.empty()) {
    record = dir + L"\\launch-" + std::to_wstring(::GetCurrentProcessId()) + L".json";
  }
  if (record.empty()) return 2;

  const std::vector<std::string> args = shell::win32::process_arguments();
  const std::vector<std::string> schemes{"talvernfunded"};
  const auto link = shell::deep_link::deep_link_from_arguments(args, schemes);

  nlohmann::json out;
  out["args"] = std::vector<std::string>(args.begin() + (args.empty() ? 0 : 1), args.end());
  out["deep_link"] = link ? nlohmann::json(link->get_href()) : nlohmann::json(nullptr);
  // Written whole under a temporary name, then renamed, so a reader never sees half a record.
  const std::wstring partial = record + L".partial";
  {
    std::ofstream file(std::filesystem::path(partial), std::ios::binary);
    file << out.dump() << '\n';
    if (!file) return 3;
  }
  return ::MoveFileExW(partial.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
}
