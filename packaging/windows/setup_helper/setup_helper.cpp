// The installer's helper, carried inside the installer and the uninstaller and run from their
// temporary folder. Exit codes are its only output (a GUI program: no console flashes up).
//   orvane-setup-helper.exe shortcut <link> <target> <app-id> <description>
//       writes the shell link <link> to <target> (working folder and icon from it) whose
//       AppUserModelID is <app-id>; 0, or 1 when it cannot be written as asked
//   orvane-setup-helper.exe running <exe>
//       0 when no process runs <exe>, 3 when one does
//   orvane-setup-helper.exe close <exe> <seconds>
//       asks every process that runs <exe> to close, as the user would (WM_CLOSE to its
//       windows, so it ends normally and writes its state), and waits up to <seconds>;
//       0 when none runs (any more), 3 when one still runs. It never ends a process.
#include <windows.h>

#include <objbase.h>
#include <propkey.h>
#include <propvarutil.h>
#include <shellapi.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <chrono>
#include <cstdint>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "shell_link_app_id.h"
#include "win32/com_apartment.h"
#include "win32/handle.h"

namespace {

using shell::win32::UniqueFile;
using shell::win32::UniqueHandle;

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kStillRunning = 3;
constexpr int kUsage = 64;

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  void** put() { return reinterpret_cast<void**>(&p_); }

 private:
  T* p_ = nullptr;
};

bool same_path(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring full_path(const std::wstring& path) {
  std::wstring out(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n =
        ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(out.size()), out.data(), nullptr);
    if (n == 0) return path;
    if (n < out.size()) {
      out.resize(n);
      return out;
    }
    out.resize(n);
  }
}

std::wstring folder_of(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring file_name_of(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// --- shortcut ---------------------------------------------------------------------------------

std::vector<std::uint8_t> read_file(const std::wstring& path) {
  UniqueFile f(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) return {};
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(f.get(), &size) || size.QuadPart > (1 << 20)) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
  DWORD got = 0;
  if (!::ReadFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
      got != bytes.size()) {
    return {};
  }
  return bytes;
}

// Written beside the link and moved over it: a reader never sees half a link.
bool write_file(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  const std::wstring temporary = path + L".new";
  {
    UniqueFile f(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) return false;
    DWORD put = 0;
    if (!::WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) ||
        put != bytes.size() || !::FlushFileBuffers(f.get())) {
      f.reset();
      ::DeleteFileW(temporary.c_str());
      return false;
    }
  }
  if (!::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    ::DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

// The shell's own serialization of a link to `target`, without any property of ours.
std::vector<std::uint8_t> serialized_link(const std::wstring& target,
                                          const std::wstring& description) {
  ComPtr<IShellLinkW> link;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.put()))) {
    return {};
  }
  if (FAILED(link->SetPath(target.c_str())) ||
      FAILED(link->SetWorkingDirectory(folder_of(target).c_str())) ||
      FAILED(link->SetIconLocation(target.c_str(), 0)) ||
      FAILED(link->SetDescription(description.c_str()))) {
    return {};
  }
  ComPtr<IPersistStream> persist;
  ComPtr<IStream> stream;
  if (FAILED(link->QueryInterface(IID_IPersistStream, persist.put())) ||
      FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, reinterpret_cast<IStream**>(stream.put()))) ||
      FAILED(persist->Save(stream.get(), TRUE))) {
    return {};
  }
  HGLOBAL memory = nullptr;
  ULARGE_INTEGER end{};
  if (FAILED(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &end)) ||
      FAILED(::GetHGlobalFromStream(stream.get(), &memory))) {
    return {};
  }
  const auto* data = static_cast<const std::uint8_t*>(::GlobalLock(memory));
  if (data == nullptr) return {};
  std::vector<std::uint8_t> bytes(data, data + end.QuadPart);
  ::GlobalUnlock(memory);
  return bytes;
}

// What the shell reads back from the file. A shell that keeps no link properties (Wine's)
// answers E_NOTIMPL; the bytes were checked already.
bool shell_reads_app_id(const std::wstring& path, const std::wstring& id) {
  ComPtr<IShellLinkW> link;
  ComPtr<IPersistFile> file;
  ComPtr<IPropertyStore> store;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.put())) ||
      FAILED(link->QueryInterface(IID_IPersistFile, file.put())) ||
      FAILED(file->Load(path.c_str(), STGM_READ)) ||
      FAILED(link->QueryInterface(IID_IPropertyStore, store.put()))) {
    return false;
  }
  PROPVARIANT value;
  ::PropVariantInit(&value);
  const HRESULT hr = store->GetValue(PKEY_AppUserModel_ID, &value);
  if (hr == E_NOTIMPL) return true;
  const bool same =
      SUCCEEDED(hr) && value.vt == VT_LPWSTR && value.pwszVal != nullptr && id == value.pwszVal;
  ::PropVariantClear(&value);
  return same;
}

int make_shortcut(const std::wstring& path, const std::wstring& target, const std::wstring& id,
                  const std::wstring& description) {
  shell::win32::ComApartment com;
  const std::vector<std::uint8_t> link = serialized_link(full_path(target), description);
  if (link.empty()) return kFailed;
  const std::u16string id16(id.begin(), id.end());
  auto with_id = orvane::packaging::with_app_user_model_id(link, id16);
  if (!with_id || !write_file(path, with_id.value())) return kFailed;
  auto read = orvane::packaging::app_user_model_id(read_file(path));
  if (!read || !read.value() || *read.value() != id16) return kFailed;
  return shell_reads_app_id(path, id) ? kDone : kFailed;
}

// --- the running client -----------------------------------------------------------------------

struct Running {
  std::vector<UniqueHandle> processes;
  std::set<DWORD> ids;
};

Running processes_running(const std::wstring& exe) {
  Running found;
  const std::wstring wanted = full_path(exe);
  const std::wstring name = file_name_of(wanted);
  UniqueFile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return found;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
       more = ::Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == ::GetCurrentProcessId() || !same_path(entry.szExeFile, name)) {
      continue;
    }
    UniqueHandle process(
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, entry.th32ProcessID));
    if (!process) continue;
    wchar_t image[32768];
    DWORD size = 32768;
    if (!::QueryFullProcessImageNameW(process.get(), 0, image, &size)) continue;
    if (!same_path(std::wstring(image, size), wanted)) continue;
    found.ids.insert(entry.th32ProcessID);
    found.processes.push_back(std::move(process));
  }
  return found;
}

// The windows a user could close: visible, top-level, without an owner.
void ask_to_close(const std::set<DWORD>& ids, std::set<HWND>& asked) {
  struct Pass {
    const std::set<DWORD>& ids;
    std::set<HWND>& asked;
  } pass{ids, asked};
  ::EnumWindows(
      [](HWND w, LPARAM data) -> BOOL {
        auto& p = *reinterpret_cast<Pass*>(data);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(w, &pid);
        if (p.ids.count(pid) && ::IsWindowVisible(w) && ::GetWindow(w, GW_OWNER) == nullptr &&
            p.asked.insert(w).second) {
          ::PostMessageW(w, WM_CLOSE, 0, 0);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&pass));
}

int close_running(const std::wstring& exe, int seconds) {
  Running running = processes_running(exe);
  if (running.processes.empty()) return kDone;
  std::vector<HANDLE> handles;
  for (const UniqueHandle& h : running.processes) handles.push_back(h.get());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::set<HWND> asked;
  // A client still starting has no window yet: its windows are asked as they appear.
  for (;;) {
    ask_to_close(running.ids, asked);
    const DWORD waited =
        ::WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), TRUE, 250);
    if (waited < WAIT_OBJECT_0 + handles.size()) return kDone;
    // A wait that failed proves nothing: the client counts as running.
    if (waited != WAIT_TIMEOUT || std::chrono::steady_clock::now() >= deadline) {
      return kStillRunning;
    }
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 3) return kUsage;
  const std::wstring command = argv[1];
  if (command == L"shortcut" && argc == 6) return make_shortcut(argv[2], argv[3], argv[4], argv[5]);
  if (command == L"running" && argc == 3) {
    return processes_running(argv[2]).processes.empty() ? kDone : kStillRunning;
  }
  if (command == L"close" && argc == 4) {
    const int seconds = _wtoi(argv[3]);
    if (seconds < 0 || seconds > 600) return kUsage;
    return close_running(argv[2], seconds);
  }
  return kUsage;
}
