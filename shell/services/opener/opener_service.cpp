/*
 * Exposes the opener to callers as named commands that take JSON arguments. Each handler pulls one
 * string out of the arguments, passes it to the function that does the opening, and turns the
 * outcome into JSON null or an error. URLs go through the external_url check first, while local
 * paths go to the platform's local_items code, which does its own checking.
 */
#include "opener/opener_service.h"

#include <string>

#include "open_external.h"
#include "opener/external_url.h"
#include "opener/local_items.h"

namespace shell::opener {

using opener::external_url;

namespace {

// A missing key and a value of another type give the same error, which names the key. An empty
// string passes here and is left for the opening function to judge.
Result<std::string> string_arg(const nlohmann::json& args, const char* key) {
  if (!args.is_object()) return Error{std::string("expected an object with \"") + key + "\""};
  auto it = args.find(key);
  if (it == args.end() || !it->is_string()) {
    return Error{std::string("expected a \"") + key + "\" string"};
  }
  return it->get<std::string>();
}

Result<nlohmann::json> done(const Result<void>& r) {
  if (!r) return r.error();
  return nlohmann::json(nullptr);
}

}  // namespace

Result<void> OpenerService::start(AppHandle& app) {
  (void)app;
  return ok();
}

Result<void> OpenerService::open_url(std::string_view url) {
  auto external = external_url(url);
  if (!external) return external.error();
  // Launches the checked serialization, not `url` itself.
  return open_with_default_handler(external.value());
}

std::vector<Command> OpenerService::commands() {
  std::vector<Command> list;
  list.push_back(
      {"opener:open-url", "Opens a web, mail or telephone URL with the default handler",
       [this](const CommandContext&, const nlohmann::json& args) -> Result<nlohmann::json> {
         auto url = string_arg(args, "url");
         if (!url) return url.error();
         return done(open_url(url.value()));
       },
       true});
  list.push_back({"opener:open-path", "Opens a local file or folder with its default application",
                  [](const CommandContext&, const nlohmann::json& args) -> Result<nlohmann::json> {
                    auto path = string_arg(args, "path");
                    if (!path) return path.error();
                    return done(opener::open_path(path.value()));
                  }});
  list.push_back({"opener:reveal-item-in-dir", "Shows the folder that holds a local item",
                  [](const CommandContext&, const nlohmann::json& args) -> Result<nlohmann::json> {
                    auto path = string_arg(args, "path");
                    if (!path) return path.error();
                    return done(opener::reveal_item_in_dir(path.value()));
                  }});
  return list;
}

}  // namespace shell::opener
