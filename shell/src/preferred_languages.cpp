/*
 * Turns locale names into language tags by cutting them apart from the right and checking each
 * piece. preferred_languages sends the LANGUAGE entries and then one of the other variables
 * through language_tag_of_locale, which answers with an empty string for a name it rejects, and
 * keeps the first appearance of each tag. The character tests are plain ASCII, so the process's
 * own locale does not change the result.
 */
#include "preferred_languages.h"

#include <algorithm>

namespace shell {
namespace {

bool all_of(std::string_view s, bool (*pred)(char)) {
  // An empty string is refused here, since std::all_of is true for an empty range.
  return !s.empty() && std::all_of(s.begin(), s.end(), pred);
}
bool alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return out;
}

// The script subtag glibc's modifiers stand for; the others (euro, ...) name no language.
std::string_view script_of_modifier(std::string_view modifier) {
  if (modifier == "latin") return "Latn";
  if (modifier == "cyrillic") return "Cyrl";
  if (modifier == "devanagari") return "Deva";
  return {};
}

}  // namespace

std::string language_tag_of_locale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  std::string_view modifier;
  // The modifier is cut first because it stands last: "sr_RS.UTF-8@latin" gives "latin" and
  // "sr_RS.UTF-8", then "sr_RS", then "sr" and "RS".
  if (auto at = locale.find('@'); at != std::string_view::npos) {
    modifier = locale.substr(at + 1);
    locale = locale.substr(0, at);
  }
  if (auto dot = locale.find('.'); dot != std::string_view::npos) locale = locale.substr(0, dot);
  std::string_view language = locale;
  std::string_view territory;
  if (auto sep = locale.find_first_of("_-"); sep != std::string_view::npos) {
    language = locale.substr(0, sep);
    territory = locale.substr(sep + 1);
  }
  // "C" is too short and "POSIX" too long, so both end here.
  if (language.size() < 2 || language.size() > 3 || !all_of(language, alpha)) return {};
  std::string tag = lower(language);
  if (std::string_view script = script_of_modifier(modifier); !script.empty()) {
    tag += '-';
    tag += script;
  }
  if (!territory.empty()) {
    // Two letters ("BR") or three digits ("419"). Anything else rejects the whole name, not just
    // the territory.
    const bool region = (territory.size() == 2 && all_of(territory, alpha)) ||
                        (territory.size() == 3 && all_of(territory, digit));
    if (!region) return {};
    tag += '-';
    tag += upper(territory);
  }
  return tag;
}

std::vector<std::string> preferred_languages(const LocaleEnvironment& env) {
  std::vector<std::string> out;
  const auto add = [&out](std::string_view locale) {
    std::string tag = language_tag_of_locale(locale);
    if (!tag.empty() && std::find(out.begin(), out.end(), tag) == out.end()) {
      out.push_back(std::move(tag));
    }
  };
  std::string_view list = env.language;
  while (!list.empty()) {
    const auto colon = list.find(':');
    // With no colon left, substr takes the rest of the list. An empty entry, as in "de::en", makes
    // no tag and is skipped.
    add(list.substr(0, colon));
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  // The first variable that is set wins even when it makes no tag: with LC_ALL "C" and LANG
  // "de_DE", LANG is not looked at.
  const std::string_view messages = !env.lc_all.empty()        ? env.lc_all
                                    : !env.lc_messages.empty() ? env.lc_messages
                                                               : env.lang;
  add(messages);
  if (out.empty()) out.emplace_back("en-US");
  return out;
}

}  // namespace shell
