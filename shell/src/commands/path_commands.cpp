#include "commands/core_modules.h"

#include <filesystem>

#include "commands/command_args.h"
#include "user_dirs.h"

namespace shell {
namespace {

using namespace commands;

std::string app_dir(const CommandContext& ctx, const std::string& base) {
  return (std::filesystem::path(base) / ctx.app.config().identifier).string();
}

}  // namespace

CommandModule path_commands() {
  ModuleBuilder m("path");
  m.add("app-config-dir", [](const CommandContext& c, const json&) -> Result<json> {
    return json(app_dir(c, user_config_dir()));
  });
  m.add("app-data-dir", [](const CommandContext& c, const json&) -> Result<json> {
    return json(app_dir(c, user_data_dir()));
  });
  m.add("app-cache-dir", [](const CommandContext& c, const json&) -> Result<json> {
    return json(app_dir(c, user_cache_dir()));
  });
  m.add("home-dir",
        [](const CommandContext&, const json&) -> Result<json> { return json(user_home_dir()); });
  m.add("temp-dir",
        [](const CommandContext&, const json&) -> Result<json> { return json(temp_dir()); });
  m.add("join", [](const CommandContext&, const json& args) -> Result<json> {
    Result<std::vector<std::string>> parts = arg<std::vector<std::string>>(args, "paths");
    if (!parts) return parts.error();
    std::filesystem::path joined;
    for (const std::string& p : parts.value()) joined /= p;
    return json(joined.string());
  });
  return std::move(m).take();
}

}  // namespace shell
