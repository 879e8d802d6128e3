#include "commands/core_modules.h"

#include <filesystem>

#include "commands/command_args.h"
#include "user_dirs.h"

namespace shell {
namespace {

using namespace commands;

// Paths from and to UTF-8 text. A narrow path is in the ANSI code page on Windows, which loses
// every character outside it (a user name with "ü" in a code page without it).
std::filesystem::path utf8_path(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string app_dir(const CommandContext& ctx, const std::string& base) {
  return utf8_text(utf8_path(base) / utf8_path(ctx.app.config().identifier));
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
    for (const std::string& p : parts.value()) joined /= utf8_path(p);
    return json(utf8_text(joined));
  });
  return std::move(m).take();
}

}  // namespace shell
