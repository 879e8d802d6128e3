// Windows form: ShellExecuteEx with the "open" verb, which hands the URL to the handler the user
// chose for its scheme. No command shell is involved.
#include "open_external.h"

#include <windows.h>

#include <shellapi.h>

#include "shell/fixed_names.h"
#include "shell/url.h"
#include "win32/com_apartment.h"
#include "win32/system_error.h"
#include "win32/utf16.h"

namespace shell {
namespace {

// The handler's command line quotes the URL as "%1". The parser already encodes these in
// special URLs, but opaque ones (mailto:, tel:) keep spaces and quotes, which could end the
// quoted argument early; the fragment percent-encode set covers both, and encoding them again
// is harmless because '%' is left alone.
std::string without_command_line_breakers(std::string_view href) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(href.size());
  for (char c : href) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7F || c == '"' || c == '<' || c == '>' || c == '`') {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

Result<void> open_with_default_handler(std::string_view uri) {
  const auto url = parse_url(uri);
  if (!url) return Error{"not a URL"};
  const std::string_view scheme = scheme_of(*url);
  if (!is_external_handler_scheme(scheme)) {
    return Error{"not opened outside the program: " + std::string(scheme)};
  }
  // A page can ask for launches in a loop; past the budget they are dropped.
  if (!launch_permitted()) return Error{"not opened: too many launches without a user action"};
  // The parser's serialization (non-ASCII percent-encoded, hosts in ASCII), made safe to quote.
  const std::wstring target = win32::to_utf16(without_command_line_breakers(url->get_href()));

  win32::ComApartment com;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // No error dialog (the caller drops failures silently), and done before the call returns.
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = L"open";
  info.lpFile = target.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteExW(&info)) return Error{win32::system_error_text(::GetLastError())};
  return ok();
}

}  // namespace shell
