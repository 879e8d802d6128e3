// The deep-link service: the deep link a launch or a hand-over carries, the notification
// "deep-link://new-url" for it, and the per-user registration of the configured schemes.
// Its schemes come from the configuration: service_settings["deep-link"]["desktop"]["schemes"].
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "deep_link/registration.h"
#include "shell/app.h"
#include "shell/event.h"
#include "shell/result.h"
#include "shell/service.h"
#include "shell/url.h"

namespace shell::deep_link {

class DeepLinkService final : public Service {
 public:
  static constexpr std::string_view kServiceName = "deep-link";

  std::string_view name() const override { return kServiceName; }
  // Reads the schemes and runs the command-line check on the process's arguments.
  Result<void> start(AppHandle& app) override;
  // deep-link:get-current, deep-link:register, deep-link:unregister, deep-link:is-registered.
  std::vector<Command> commands() override;

  // Makes this executable the current user's handler of every configured scheme.
  Result<void> register_all();
  // The current deep links (at most one), parsed; nullopt when there is none.
  Result<std::optional<std::vector<Url>>> current() const;
  // The command-line check for a hand-over (program path first). On success the link replaces
  // the current one, "deep-link://new-url" is raised with it, and the result is true.
  bool handle_command_line(const std::vector<std::string>& arguments);
  // Called on the main thread with every link the service takes after this call, parsed. Pages
  // get the same links as "deep-link://new-url", a JSON array; a page that raises that event
  // itself reaches no subscriber here. Needs start(); call it on the main thread.
  ListenerId on_open_url(std::function<void(const std::vector<Url>&)> handler);

  // The configured, valid schemes (after start()).
  const std::vector<std::string>& schemes() const { return schemes_; }

 private:
  deep_link::Registration registration() const;
  Result<std::string> configured_protocol(const nlohmann::json& args) const;

  // Set once by start() on the main thread, read-only afterwards.
  std::optional<AppHandle> app_;
  std::vector<std::string> schemes_;

  // The program's subscribers: main thread only.
  std::vector<std::pair<ListenerId, std::function<void(const std::vector<Url>&)>>> subscribers_;
  ListenerId next_subscriber_ = 1;

  mutable std::mutex mutex_;
  std::optional<Url> current_;  // guarded by mutex_
};

}  // namespace shell::deep_link
