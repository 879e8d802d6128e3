// Checks of the Windows services that run inside one Wine process. The first argument names the
// group of checks; the exit status is 0 when all of them held.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "atomic_file.h"
#include "big_stack_thread.h"
#include "check.h"
#include "deep_link/registration.h"
#include "deep_link/win32/registration_win32.h"
#include "deep_link/win32/url_protocol.h"
#include "open_external.h"
#include "opener/local_items.h"
#include "single_instance/win32/instance_names.h"
#include "user_dirs.h"
#include "win32/handle.h"
#include "win32/process.h"
#include "win32/utf16.h"
#include "window_state/window_state_path.h"

namespace {

using shell::win32::to_utf16;
using shell::win32::to_utf8;
using Args = std::vector<std::string>;

std::string hex(ULONG_PTR v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
  return buf;
}

struct StackExtent {
  ULONG_PTR reserved = 0;  // GetCurrentThreadStackLimits: high - low
  ULONG_PTR region = 0;    // VirtualQuery: the reservation that holds a local variable
};

StackExtent current_stack_extent() {
  StackExtent e;
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  ::GetCurrentThreadStackLimits(&low, &high);
  e.reserved = high - low;
  // A second, independent reading: the size of the whole reservation that holds this frame,
  // region by region from its allocation base.
  volatile char here = 0;
  MEMORY_BASIC_INFORMATION mbi{};
  ::VirtualQuery(const_cast<char*>(&here), &mbi, sizeof mbi);
  const auto* base = static_cast<const char*>(mbi.AllocationBase);
  const char* at = base;
  MEMORY_BASIC_INFORMATION r{};
  while (::VirtualQuery(at, &r, sizeof r) == sizeof r && r.AllocationBase == mbi.AllocationBase) {
    at += r.RegionSize;
  }
  e.region = static_cast<ULONG_PTR>(at - base);
  return e;
}

// The configuration thread's stack is exactly 8 MiB reserved, whatever the executable's own
// default (1 MiB here); a size the system cannot give is reported with its reason.
int check_stack() {
  const StackExtent main_stack = current_stack_extent();
  std::printf("main thread: reserved %s, region %s\n", hex(main_stack.reserved).c_str(),
              hex(main_stack.region).c_str());
  WIN32_CHECK(main_stack.reserved == 1024 * 1024, "main thread stack " + hex(main_stack.reserved));

  std::optional<StackExtent> inside;
  DWORD thread_id = 0;
  auto error = shell::run_on_thread_with_stack(shell::kConfigThreadStackBytes, "config", [&] {
    inside = current_stack_extent();
    thread_id = ::GetCurrentThreadId();
  });
  WIN32_CHECK(!error, "thread not started: " + error.value_or(""));
  WIN32_CHECK(inside.has_value(), "the function did not run");
  WIN32_CHECK(thread_id != ::GetCurrentThreadId(), "ran on the calling thread");
  if (inside) {
    std::printf("config thread: reserved %s, region %s\n", hex(inside->reserved).c_str(),
                hex(inside->region).c_str());
    WIN32_CHECK(inside->reserved == 8u * 1024 * 1024, "reserved " + hex(inside->reserved));
    WIN32_CHECK(inside->region == 8u * 1024 * 1024, "region " + hex(inside->region));
  }

  bool ran = false;
  const std::size_t impossible = std::size_t{1} << 46;  // 64 TiB
  auto refused = shell::run_on_thread_with_stack(impossible, "config", [&] { ran = true; });
  std::printf("64 TiB stack: %s\n", refused.value_or("(started)").c_str());
  WIN32_CHECK(refused.has_value() && !refused->empty(), "no reason for an impossible stack");
  WIN32_CHECK(!ran, "ran without its stack");
  return win32_test::exit_status();
}

// Names of the instance objects: derived from the identifier, distinct per identifier, and
// valid object names.
int check_names() {
  struct Case {
    const char* identifier;
  };
  const Case cases[] = {{"com.talvernfunded.terminal"},
                        {"com.norvue.terminal"},
                        {"with\\backslash"},
                        {"ünïcödé.app"},
                        {""},
                        {"a/very/long/identifier/that/goes/past/the/stem/limit"}};
  std::vector<std::wstring> mutexes;
  for (const Case& c : cases) {
    const auto names = shell::single_instance::win32_instance_names(c.identifier);
    const std::string label = std::string("identifier \"") + c.identifier + "\"";
    WIN32_CHECK(names.mutex.rfind(L"Local\\", 0) == 0, label + ": mutex not session-local");
    WIN32_CHECK(names.mutex.find(L'\\', 6) == std::wstring::npos, label + ": backslash in name");
    WIN32_CHECK(names.window.size() < 256, label + ": window class name too long");
    for (const auto& seen : mutexes) WIN32_CHECK(seen != names.mutex, label + ": shared name");
    mutexes.push_back(names.mutex);
    // The system accepts both names.
    shell::win32::UniqueHandle m(::CreateMutexW(nullptr, FALSE, names.mutex.c_str()));
    WIN32_CHECK(static_cast<bool>(m), label + ": CreateMutexW refused the name");
  }

  WIN32_CHECK(shell::deep_link::url_protocol_open_command(L"C:\\Program Files\\Orvane\\a.exe") ==
                  L"\"C:\\Program Files\\Orvane\\a.exe\" \"%1\"",
              "open command");
  WIN32_CHECK(shell::deep_link::url_protocol_open_command(L"C:\\a\"b.exe").empty(),
              "a path with a quote was accepted");
  WIN32_CHECK(shell::deep_link::url_protocol_description("com.talvernfunded.terminal") ==
                  L"URL:com.talvernfunded.terminal protocol",
              "description");
  return win32_test::exit_status();
}

DWORD subkey_count(HKEY root, const wchar_t* path) {
  shell::win32::UniqueKey key;
  if (::RegOpenKeyExW(root, path, 0, KEY_READ, key.put()) != ERROR_SUCCESS) return 0;
  DWORD n = 0;
  ::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &n, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr);
  return n;
}

std::wstring sibling(const wchar_t* name) {
  return (std::filesystem::path(shell::win32::executable_path()).parent_path() / name).wstring();
}

// register <identifier> <scheme>...: registers print_args.exe, next to this program, as the
// handler of the schemes. Exit 2 when the registration is refused.
int register_schemes(const Args& argv) {
  if (argv.size() < 3) return 64;
  shell::deep_link::Registration r{argv[2], "Test", {}};
  for (std::size_t i = 3; i < argv.size(); ++i) r.schemes.push_back(argv[i]);
  auto done = shell::deep_link::win32::register_schemes_for(r, sibling(L"print_args.exe"));
  if (!done) {
    std::fprintf(stderr, "refused: %s\n", done.error().message.c_str());
    return 2;
  }
  return 0;
}

// Scheme names that are not valid are refused before anything is written, also when listed with
// a valid one; the running program's own registration is recognised as such.
int check_registration() {
  const wchar_t* classes = L"Software\\Classes";
  const char* invalid[] = {"",        "1abc",  "a b",   "tal\\vern", "tal/vern", "talvern:",
                           "ünicode", "UPPER", "-dash", "a\"b",      "a%1",      ".dot"};
  for (const char* name : invalid) {
    const DWORD before = subkey_count(HKEY_CURRENT_USER, classes);
    shell::deep_link::Registration r{"com.example.test", "Test", {"validfirst", name}};
    auto done = shell::deep_link::register_schemes(r);
    WIN32_CHECK(!done, std::string("accepted \"") + name + "\"");
    WIN32_CHECK(subkey_count(HKEY_CURRENT_USER, classes) == before,
                std::string("wrote a key for \"") + name + "\"");
  }

  shell::deep_link::Registration own{"com.example.self", "Test", {"orvaneselftest"}};
  auto before = shell::deep_link::is_registered(own, "orvaneselftest");
  WIN32_CHECK(before && !before.value(), "registered before registering");
  WIN32_CHECK(static_cast<bool>(shell::deep_link::register_schemes(own)), "own registration");
  auto after = shell::deep_link::is_registered(own, "orvaneselftest");
  WIN32_CHECK(after && after.value(), "own registration not recognised");
  WIN32_CHECK(static_cast<bool>(shell::deep_link::unregister_scheme(own, "orvaneselftest")),
              "unregister");
  WIN32_CHECK(subkey_count(HKEY_CURRENT_USER, L"Software\\Classes\\orvaneselftest") == 0,
              "key left after unregistering");
  return win32_test::exit_status();
}

std::optional<std::wstring> registry_string(HKEY root, const std::wstring& path) {
  wchar_t buf[2048];
  DWORD bytes = sizeof buf;
  if (::RegGetValueW(root, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buf, &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(buf);
}

// launch <scheme> <links-file> <record-dir>: does what the system does when a link of the scheme
// is opened: takes HKCU\Software\Classes\<scheme>\shell\open\command, puts the link in place of
// %1 and starts that command line. One line of the file is one link; the handler's record for
// line N goes to <record-dir>\N.json.
int launch(const Args& argv) {
  if (argv.size() != 5) return 64;
  const auto command = registry_string(
      HKEY_CURRENT_USER, shell::deep_link::url_protocol_key(argv[2]) + L"\\shell\\open\\command");
  if (!command) {
    std::fprintf(stderr, "no command registered for %s\n", argv[2].c_str());
    return 2;
  }
  std::ifstream links(std::filesystem::path(to_utf16(argv[3])), std::ios::binary);
  const std::filesystem::path records(to_utf16(argv[4]));
  std::string link;
  for (int n = 0; std::getline(links, link); ++n) {
    std::wstring line = *command;
    const std::size_t at = line.find(L"%1");
    if (at == std::wstring::npos) return 3;
    line.replace(at, 2, to_utf16(link));
    const std::wstring record = (records / (std::to_string(n) + ".json")).wstring();
    ::SetEnvironmentVariableW(L"ORVANE_ARGS_RECORD", record.c_str());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                          &pi)) {
      std::fprintf(stderr, "cannot start line %d\n", n);
      return 4;
    }
    shell::win32::UniqueHandle process(pi.hProcess);
    shell::win32::UniqueHandle thread(pi.hThread);
    if (::WaitForSingleObject(process.get(), 20000) != WAIT_OBJECT_0) {
      ::TerminateProcess(process.get(), 1);
      std::fprintf(stderr, "line %d: the handler did not end\n", n);
      return 5;
    }
  }
  return 0;
}

// window-state <identifier> <out>: the path is the roaming folder's (%APPDATA%), then the
// identifier, then the file name. A file is written there, so the test can find it from Linux,
// and the path goes to <out>.
int check_window_state(const Args& argv) {
  if (argv.size() != 4) return 64;
  const auto path = shell::window_state::window_state_file_path(argv[2]);
  WIN32_CHECK(path.has_value(), "no path");
  if (!path) return win32_test::exit_status();
  wchar_t appdata[MAX_PATH];
  const DWORD n = ::GetEnvironmentVariableW(L"APPDATA", appdata, MAX_PATH);
  WIN32_CHECK(n > 0 && n < MAX_PATH, "APPDATA unset");
  const std::filesystem::path expected =
      std::filesystem::path(appdata) / to_utf16(argv[2]) / L".window-state.json";
  WIN32_CHECK(*path == expected,
              "path " + to_utf8(path->wstring()) + ", expected " + to_utf8(expected.wstring()));

  for (const char* bad : {"", ".", "..", "..\\escape", "a/b", "c:x", "trailing."}) {
    WIN32_CHECK(!shell::window_state::window_state_file_path(bad).has_value(),
                std::string("path for identifier \"") + bad + "\"");
  }

  std::error_code ec;
  std::filesystem::create_directories(path->parent_path(), ec);
  std::ofstream(*path, std::ios::binary) << "{}\n";
  std::ofstream(std::filesystem::path(to_utf16(argv[3])), std::ios::binary)
      << to_utf8(path->wstring()) << '\n';
  return win32_test::exit_status();
}

// The window-state file's write: folders made, contents replaced whole, no temporary left, and
// concurrent writers never leave a mixed file for a reader to see.
int check_state_file() {
  using shell::read_whole_file;
  using shell::replace_file_atomically;
  wchar_t tmp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, tmp);
  const std::filesystem::path root = std::filesystem::path(tmp) / L"orvane-state-file";
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  const std::filesystem::path path = root / L"nested ü" / L".window-state.json";
  std::filesystem::path temp = path;
  temp += ".tmp";

  WIN32_CHECK(!read_whole_file(path, 1024), "read a missing file");
  for (const char* contents : {"first", "second, and longer than the first", "3"}) {
    auto written = replace_file_atomically(path, contents);
    WIN32_CHECK(written.ok(), "write: " + (written ? std::string() : written.error().message));
    WIN32_CHECK(read_whole_file(path, 1024) == std::optional<std::string>(contents),
                std::string("read back \"") + contents + "\"");
    WIN32_CHECK(!std::filesystem::exists(temp), "temporary file left");
  }
  WIN32_CHECK(!read_whole_file(path, 0), "read past max_bytes");
  WIN32_CHECK(!read_whole_file(path.parent_path(), 1024), "read a folder");

  // Each write is one letter repeated, then a newline; anything else seen is a torn file.
  const auto whole = [](const std::string& s) {
    return s.size() >= 2 && s.back() == '\n' && s.find_first_not_of(s.front()) == s.size() - 1;
  };
  constexpr int writers = 4;
  constexpr int rounds = 40;
  // Under a heavily loaded machine a writer can wait out its bounded turn; such a write fails
  // cleanly (the file stays whole) and only after the full wait. A quicker failure is a fault.
  std::vector<int> failed_writes(writers, 0);
  std::vector<std::string> quick_failures(writers);
  int missing = 0;
  int torn = 0;
  bool done = false;
  WIN32_CHECK(replace_file_atomically(path, "z\n").ok(), "first whole write");
  std::thread reader([&] {
    while (!__atomic_load_n(&done, __ATOMIC_ACQUIRE)) {
      auto seen = read_whole_file(path, 1 << 20);
      if (!seen) {
        ++missing;
      } else if (!whole(*seen)) {
        ++torn;
      }
    }
  });
  std::vector<std::thread> threads;
  for (int w = 0; w < writers; ++w) {
    threads.emplace_back([&, w] {
      for (int i = 0; i < rounds; ++i) {
        const std::string contents(static_cast<std::size_t>(2000 + 97 * i + w),
                                   static_cast<char>('a' + w));
        const auto began = std::chrono::steady_clock::now();
        if (auto written = replace_file_atomically(path, contents + "\n"); !written) {
          ++failed_writes[w];
          if (std::chrono::steady_clock::now() - began < std::chrono::milliseconds(1900)) {
            quick_failures[w] = written.error().message;
          }
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  __atomic_store_n(&done, true, __ATOMIC_RELEASE);
  reader.join();
  for (int w = 0; w < writers; ++w) {
    if (failed_writes[w] > 0) {
      std::printf("writer %d: %d of %d writes waited out their turn\n", w, failed_writes[w],
                  rounds);
    }
    WIN32_CHECK(quick_failures[w].empty(),
                "writer " + std::to_string(w) + " failed without waiting: " + quick_failures[w]);
  }
  WIN32_CHECK(whole(read_whole_file(path, 1 << 20).value_or("")), "the file after the writers");
  // Every turn was given back: a write with nobody else waiting goes through.
  WIN32_CHECK(replace_file_atomically(path, "y\n").ok() &&
                  read_whole_file(path, 1024) == std::optional<std::string>("y\n"),
              "a write after the writers");
  bool left = false;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
    left = left || entry.path().filename() != path.filename();
  }
  WIN32_CHECK(!left, "a temporary or lock file was left beside the file");
  WIN32_CHECK(missing == 0, std::to_string(missing) + " reads found no file");
  WIN32_CHECK(torn == 0, std::to_string(torn) + " reads saw a mixed file");
  std::filesystem::remove_all(root, ec);
  return win32_test::exit_status();
}

shell::Result<void> set_default(const std::wstring& key, const std::wstring& value) {
  shell::win32::UniqueKey k;
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        k.put(), nullptr) != ERROR_SUCCESS) {
    return shell::Error{"cannot create " + to_utf8(key)};
  }
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  if (::RegSetValueExW(k.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       bytes) != ERROR_SUCCESS) {
    return shell::Error{"cannot write " + to_utf8(key)};
  }
  return shell::ok();
}

std::string env_utf8(const wchar_t* name) {
  wchar_t buf[MAX_PATH];
  const DWORD n = ::GetEnvironmentVariableW(name, buf, MAX_PATH);
  return n > 0 && n < MAX_PATH ? to_utf8(std::wstring_view(buf, n)) : std::string();
}

// The shell's user folders are the system's: roaming for configuration and data, local for the
// cache, the profile, and the temporary folder without its final separator.
int check_user_dirs() {
  const struct {
    const char* what;
    std::string got;
    std::string want;
  } cases[] = {
      {"config", shell::user_config_dir(), env_utf8(L"APPDATA")},
      {"data", shell::user_data_dir(), env_utf8(L"APPDATA")},
      {"cache", shell::user_cache_dir(), env_utf8(L"LOCALAPPDATA")},
      {"home", shell::user_home_dir(), env_utf8(L"USERPROFILE")},
      {"temp", shell::temp_dir(), env_utf8(L"TEMP")},
  };
  for (const auto& c : cases) {
    std::printf("%s: %s\n", c.what, c.got.c_str());
    WIN32_CHECK(!c.want.empty() && c.got == c.want,
                std::string(c.what) + ": " + c.got + ", want " + c.want);
  }
  return win32_test::exit_status();
}

// set-handler <scheme or .extension>...: makes print_args.exe, next to this program, the
// system-wide handler of the schemes and file types (what the browser, mail program or a
// document's program would be), for the opener to find.
int set_handler(const Args& argv) {
  const std::wstring command = L"\"" + sibling(L"print_args.exe") + L"\" \"%1\"";
  for (std::size_t i = 2; i < argv.size(); ++i) {
    std::wstring cls = to_utf16(argv[i]);
    if (cls.front() == L'.') {
      const std::wstring type = L"orvane" + cls.substr(1) + L"file";
      if (!set_default(L"Software\\Classes\\" + cls, type)) return 2;
      cls = type;
    }
    const std::wstring open = L"Software\\Classes\\" + cls + L"\\shell\\open";
    if (!set_default(open + L"\\command", command)) return 3;
    // A plain command handler, as a user's own program would be: no DDE conversation first.
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, (open + L"\\ddeexec").c_str());
  }
  return 0;
}

// open|open-path|reveal <file>: the text of the file's first line (UTF-8) through the opener as a
// URL, a local item to open or one to show in its folder; exit 0 when it was handed out, 2 when
// refused.
int open_item(const Args& argv) {
  if (argv.size() != 3) return 64;
  std::ifstream in(std::filesystem::path(to_utf16(argv[2])), std::ios::binary);
  std::string item;
  std::getline(in, item);
  const std::string& how = argv[1];
  auto opened = how == "open"        ? shell::open_with_default_handler(item)
                : how == "open-path" ? shell::opener::open_path(item)
                                     : shell::opener::reveal_item_in_dir(item);
  if (!opened) {
    std::fprintf(stderr, "refused: %s\n", opened.error().message.c_str());
    return 2;
  }
  return 0;
}

}  // namespace

int main() {
  // The wide command line: the C runtime's argv would lose non-ASCII arguments.
  const Args argv = shell::win32::process_arguments();
  const std::string group = argv.size() > 1 ? argv[1] : "";
  if (group == "stack") return check_stack();
  if (group == "names") return check_names();
  if (group == "registration") return check_registration();
  if (group == "register") return register_schemes(argv);
  if (group == "launch") return launch(argv);
  if (group == "window-state") return check_window_state(argv);
  if (group == "state-file") return check_state_file();
  if (group == "user-dirs") return check_user_dirs();
  if (group == "set-handler") return set_handler(argv);
  if (group == "open" || group == "open-path" || group == "reveal") return open_item(argv);
  std::fprintf(stderr, "unknown check group \"%s\"\n", group.c_str());
  return 64;
}
