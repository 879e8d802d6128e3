#include "deep_link/posix/desktop_entry.h"

namespace shell::deep_link::posix {
namespace {

bool is_reserved(char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '"':
    case '\'':
    case '\\':
    case '>':
    case '<':
    case '~':
    case '|':
    case '&':
    case ';':
    case '$':
    case '*':
    case '?':
    case '#':
    case '(':
    case ')':
    case '`':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string quote_exec_argument(std::string_view argument) {
  bool quote = argument.empty();
  for (char c : argument) quote = quote || is_reserved(c);

  std::string out;
  if (quote) out += '"';
  for (char c : argument) {
    if (c == '%') {
      out += "%%";
      continue;
    }
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
  }
  if (quote) out += '"';
  return out;
}

std::string escape_key_file_value(std::string_view value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  // A leading space would be dropped by readers.
  if (!out.empty() && out.front() == ' ') out.replace(0, 1, "\\s");
  return out;
}

std::string exec_value(std::string_view executable) {
  return escape_key_file_value(quote_exec_argument(executable) + " %u");
}

std::string desktop_entry_text(const DesktopEntry& entry) {
  std::string mime;
  for (const auto& scheme : entry.schemes) mime += "x-scheme-handler/" + scheme + ";";
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Version=1.4\n";
  text += "Name=" + escape_key_file_value(entry.name) + "\n";
  text += "Exec=" + exec_value(entry.executable) + "\n";
  text += "Icon=" + escape_key_file_value(entry.icon) + "\n";
  text += "Terminal=false\n";
  text += "NoDisplay=true\n";
  text += "Categories=Office;Finance;\n";
  text += "MimeType=" + mime + "\n";
  text += "StartupNotify=true\n";
  text += "StartupWMClass=" + escape_key_file_value(entry.icon) + "\n";
  return text;
}

}  // namespace shell::deep_link::posix
