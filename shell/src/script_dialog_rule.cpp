/*
 * Parses both URIs and compares their serialized origins, refusing when either does not parse or
 * no own_origin is set.
 */
#include "script_dialog_rule.h"

#include "page_origin.h"

namespace shell {

bool script_dialog_may_show(std::string_view asking_uri, std::string_view committed_uri,
                            const std::function<bool(const Url&)>& own_origin) {
  const auto frame = parse_url(asking_uri);
  const auto page = parse_url(committed_uri);
  if (!frame || !page || !own_origin) return false;
  const std::string origin = origin_of(*frame);
  // Two "null" strings would compare equal without meaning the same origin, so "null" is ruled out
  // first.
  return origin != "null" && origin == origin_of(*page) && own_origin(*page);
}

}  // namespace shell
