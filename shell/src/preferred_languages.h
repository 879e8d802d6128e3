// The user's languages for the web engine (navigator.languages, Accept-Language, the default of
// Intl), from the POSIX locale environment, as BCP 47 tags.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The locale variables as the process has them; an unset one is empty.
struct LocaleEnvironment {
  std::string_view language;  // LANGUAGE: a colon-separated priority list ("de_AT:de:en")
  std::string_view lc_all;
  std::string_view lc_messages;
  std::string_view lang;
};

// LANGUAGE's entries first, then the locale that names the messages' language (LC_ALL, else
// LC_MESSAGES, else LANG), each turned into a tag ("pt_BR.UTF-8" → "pt-BR", "sr_RS@latin" →
// "sr-Latn-RS"); "C", "POSIX" and names that make no valid tag are left out, duplicates too.
// "en-US" when nothing is left, so the engine never gets a tag such as "C".
std::vector<std::string> preferred_languages(const LocaleEnvironment& env);

// One locale name ("en_GB.UTF-8@euro") as a BCP 47 tag; empty when it makes none.
std::string language_tag_of_locale(std::string_view locale);

}  // namespace shell
