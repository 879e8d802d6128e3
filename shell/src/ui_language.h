// The user's display language on Windows as the engine takes it: the system's locale name
// ("en-US", "sr-Latn-RS", "de-DE_phoneb") as a BCP 47 tag. Pure.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// language[-Script][-REGION] from a Windows locale name: the sort-order suffix after "_" goes,
// each subtag in its canonical case ("EN-us" → "en-US"); empty when the name makes no such tag
// (then the engine keeps its own default).
std::string ui_language_tag(std::string_view windows_name);

}  // namespace shell
