/*
 * Checks, row by row, that a Windows locale name becomes a language tag with its casing put right
 * and its sort suffix cut off, or an empty string when its parts have the wrong shape.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_language.h"

namespace shell {
namespace {

TEST(UiLanguageTag, WindowsLocaleNamesAsBcp47) {
  struct Case {
    const char* name;
    const char* tag;
  };
  const std::vector<Case> cases = {
      {"en-US", "en-US"},
      {"de-DE", "de-DE"},
      {"sr-Latn-RS", "sr-Latn-RS"},
      {"zh-Hant-TW", "zh-Hant-TW"},
      {"fil-PH", "fil-PH"},
      {"es-419", "es-419"},
      {"fr", "fr"},
      {"EN-us", "en-US"},
      {"SR-LATN-rs", "sr-Latn-RS"},
      // The sort order is the system's, not a language.
      {"de-DE_phoneb", "de-DE"},
      {"zh-CN_stroke", "zh-CN"},
      // Nothing the engine should be given.
      {"", ""},
      {"-", ""},
      {"e-US", ""},
      {"engl-US", ""},
      {"en-USA", ""},
      {"en-US-extra", ""},
      {"en-", ""},
      {"1a-US", ""},
      {"en-Latn-US-x", ""},
      {"en US", ""},
  };
  for (const Case& c : cases) {
    // Names the input in a failure message, as all rows share the one expectation below.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ui_language_tag(c.name), c.tag);
  }
}

}  // namespace
}  // namespace shell
