/*
 * Pins the text of a Linux desktop entry in three stages: quoting the program path as an Exec
 * argument, adding the key file's own escaping and the %u field code on top, and the complete
 * entry.
 */
#include "deep_link/posix/desktop_entry.h"

#include <gtest/gtest.h>

namespace {

using namespace shell::deep_link::posix;

TEST(ExecQuoting, QuotesReservedCharactersAndDoublesPercent) {
  // There are two separate treatments. A blank, a reserved character or an empty path brings
  // double quotes, inside which only the double quote, backtick, dollar sign and backslash get a
  // backslash. A percent sign is doubled with or without quotes, because a single one starts a
  // field code.
  const struct {
    std::string in, out;
  } cases[] = {
      {"/usr/bin/orvane-trader", "/usr/bin/orvane-trader"},
      {"/opt/My App/orvane-trader", "\"/opt/My App/orvane-trader\""},
      {"/opt/a\"b", "\"/opt/a\\\"b\""},
      {"/opt/a'b", "\"/opt/a'b\""},
      {"/opt/$HOME", "\"/opt/\\$HOME\""},
      {"/opt/`x`", "\"/opt/\\`x\\`\""},
      {"/opt/a\\b", "\"/opt/a\\\\b\""},
      {"/opt/100%/x", "/opt/100%%/x"},
      {"/opt/100% off/x", "\"/opt/100%% off/x\""},
      {"/opt/a;b&c|d", "\"/opt/a;b&c|d\""},
      {"/opt/<a>(b)*?#~", "\"/opt/<a>(b)*?#~\""},
      {"/opt/tab\there", "\"/opt/tab\there\""},
      {"", "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(quote_exec_argument(c.in), c.out) << c.in;
}

TEST(ExecQuoting, KeyFileEscapingComesOnTop) {
  // A literal backslash in a quoted argument takes four in the file, a dollar sign "\\$".
  EXPECT_EQ(exec_value("/opt/a\\b c"), "\"/opt/a\\\\\\\\b c\" %u");
  EXPECT_EQ(exec_value("/opt/$ x"), "\"/opt/\\\\$ x\" %u");
  // A raw line break would end the key's line in the file, so it is written as a backslash and an
  // "n".
  EXPECT_EQ(exec_value("/opt/new\nline"), "\"/opt/new\\nline\" %u");
  EXPECT_EQ(exec_value("/usr/bin/orvane-trader"), "/usr/bin/orvane-trader %u");
}

TEST(DesktopEntryText, DeclaresEachSchemeAndTheExecutable) {
  std::string text = desktop_entry_text({"Talvern Funded",
                                         "/opt/orvane-trader",
                                         "com.talvernfunded.terminal",
                                         {"talvernfunded", "x"}});
  // Comparing the whole text also fixes the key order, the semicolon after each scheme and the
  // final line break.
  EXPECT_EQ(text,
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Version=1.4\n"
            "Name=Talvern Funded\n"
            "Exec=/opt/orvane-trader %u\n"
            "Icon=com.talvernfunded.terminal\n"
            "Terminal=false\n"
            "NoDisplay=true\n"
            "Categories=Office;Finance;\n"
            "MimeType=x-scheme-handler/talvernfunded;x-scheme-handler/x;\n"
            "StartupNotify=true\n"
            "StartupWMClass=com.talvernfunded.terminal\n");
}

}  // namespace
