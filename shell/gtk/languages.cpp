/*
 * Passes the four locale variables, in this order, to preferred_languages and gives the engine the
 * resulting tags as a null-terminated array.
 */
#include "languages.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "../src/preferred_languages.h"

namespace shell::gtk {
namespace {

std::string_view variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

}  // namespace

void give_engine_the_users_languages(WebKitWebContext* context) {
  const std::vector<std::string> tags = preferred_languages(
      {variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG")});
  // These pointers borrow from `tags`, which must stay unchanged until the engine call returns.
  std::vector<const char*> list;
  for (const std::string& tag : tags) list.push_back(tag.c_str());
  list.push_back(nullptr);
  webkit_web_context_set_preferred_languages(context, list.data());
}

}  // namespace shell::gtk
