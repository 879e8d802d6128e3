/*
 * Checks how locale variables become an ordered list of language tags for web pages.
 */
#include "preferred_languages.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

using Tags = std::vector<std::string>;

TEST(PreferredLanguages, FromTheLocaleEnvironmentLanguageFirst) {
  struct Case {
    const char* what;
    // The fields stand in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as the cases show.
    LocaleEnvironment env;
    Tags tags;
  };
  // LANGUAGE entries come first, followed by the first set variable of the other three. C and
  // POSIX add nothing, and an empty result becomes en-US. For example, sr_RS.UTF-8@latin loses its
  // encoding, and the modifier becomes the script in sr-Latn-RS.
  const Case cases[] = {
      {"C locale", {"", "", "", "C.UTF-8"}, {"en-US"}},
      {"POSIX", {"", "POSIX", "", ""}, {"en-US"}},
      {"nothing set", {}, {"en-US"}},
      {"LANG alone", {"", "", "", "de_DE.UTF-8"}, {"de-DE"}},
      {"LANGUAGE first, then LANG", {"fr_CA:fr", "", "", "de_DE.UTF-8"}, {"fr-CA", "fr", "de-DE"}},
      {"LANGUAGE over a C locale", {"pt_BR", "", "", "C.UTF-8"}, {"pt-BR"}},
      {"LC_ALL over LC_MESSAGES over LANG", {"", "it_IT.UTF-8", "es_ES", "de_DE"}, {"it-IT"}},
      {"LC_MESSAGES over LANG", {"", "", "es_ES.UTF-8", "de_DE"}, {"es-ES"}},
      {"duplicates once", {"en_GB:en_GB.UTF-8:en", "", "", "en_GB.UTF-8"}, {"en-GB", "en"}},
      {"empty and bad entries skipped", {"::C:x:en_US", "", "", "C"}, {"en-US"}},
      {"script modifier", {"", "", "", "sr_RS.UTF-8@latin"}, {"sr-Latn-RS"}},
      {"other modifier ignored", {"", "", "", "de_DE@euro"}, {"de-DE"}},
      {"UN M.49 region", {"es_419", "", "", ""}, {"es-419"}},
      {"three-letter language", {"", "", "", "fil_PH.UTF-8"}, {"fil-PH"}},
      {"invalid region drops the entry", {"en_USA:nl_NL", "", "", ""}, {"nl-NL"}},
      {"case is normalised", {"EN_us", "", "", ""}, {"en-US"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(preferred_languages(c.env), c.tags) << c.what;
  }
}

}  // namespace
}  // namespace shell
