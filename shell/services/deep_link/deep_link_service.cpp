#include "deep_link/deep_link_service.h"

#include <algorithm>
#include <utility>

#include "deep_link/command_line.h"
#include "deep_link/payload.h"
#include "deep_link/registration.h"
#include "deep_link/schemes.h"

namespace shell::deep_link {

using deep_link::deep_link_from_arguments;
using deep_link::kNewUrlEvent;
using deep_link::new_url_payload;
using deep_link::Registration;
using deep_link::schemes_from_settings;

namespace {

Error not_started() { return Error{"the deep-link service has not started"}; }

}  // namespace

Result<void> DeepLinkService::start(AppHandle& app) {
  app_.emplace(app);
  const auto& settings = app.config().service_settings;
  auto it = settings.find(kServiceName);
  schemes_ = it == settings.end() ? std::vector<std::string>{} : schemes_from_settings(it->second);
  // Nothing listens yet at start; the setup hook reads the link through current().
  handle_command_line(app.arguments());
  return ok();
}

bool DeepLinkService::handle_command_line(const std::vector<std::string>& arguments) {
  if (!app_) return false;
  auto link = deep_link_from_arguments(arguments, schemes_);
  if (!link) return false;
  {
    std::lock_guard lock(mutex_);
    current_ = *link;
  }
  // The program's own subscribers get the parsed link, on the main thread; pages get the JSON
  // notification.
  app_->run_on_main([this, links = std::vector<Url>{*link}] {
    for (const auto& subscriber : subscribers_) subscriber.second(links);
  });
  const std::string href(link->get_href());
  app_->emit(kNewUrlEvent, new_url_payload(std::span(&href, 1)));
  return true;
}

Result<std::optional<std::vector<Url>>> DeepLinkService::current() const {
  if (!app_) return not_started();
  std::lock_guard lock(mutex_);
  if (!current_) return std::optional<std::vector<Url>>{};
  return std::optional<std::vector<Url>>{std::vector<Url>{*current_}};
}

ListenerId DeepLinkService::on_open_url(std::function<void(const std::vector<Url>&)> handler) {
  if (!app_) return 0;
  subscribers_.emplace_back(next_subscriber_, std::move(handler));
  return next_subscriber_++;
}

Registration DeepLinkService::registration() const {
  const auto& config = app_->config();
  return Registration{config.identifier, config.product_name, schemes_};
}

Result<void> DeepLinkService::register_all() {
  if (!app_) return not_started();
  return deep_link::register_schemes(registration());
}

Result<std::string> DeepLinkService::configured_protocol(const nlohmann::json& args) const {
  if (!args.is_object()) return Error{"expected an object with \"protocol\""};
  auto it = args.find("protocol");
  if (it == args.end() || !it->is_string()) return Error{"expected a \"protocol\" string"};
  const auto& protocol = it->get_ref<const std::string&>();
  if (std::find(schemes_.begin(), schemes_.end(), protocol) == schemes_.end()) {
    return Error{"not a configured deep-link scheme: " + protocol};
  }
  return protocol;
}

std::vector<Command> DeepLinkService::commands() {
  std::vector<Command> list;
  list.push_back({"deep-link:get-current", "The deep links the program was opened with",
                  [this](const CommandContext&, const nlohmann::json&) -> Result<nlohmann::json> {
                    auto links = current();
                    if (!links) return links.error();
                    if (!links.value()) return nlohmann::json(nullptr);
                    nlohmann::json hrefs = nlohmann::json::array();
                    for (const Url& link : *links.value()) hrefs.push_back(link.get_href());
                    return hrefs;
                  },
                  true});
  list.push_back(
      {"deep-link:register",
       "Registers the configured schemes (the named one among them) for the user",
       [this](const CommandContext&, const nlohmann::json& args) -> Result<nlohmann::json> {
         auto protocol = configured_protocol(args);
         if (!protocol) return protocol.error();
         auto done = register_all();
         if (!done) return done.error();
         return nlohmann::json(nullptr);
       }});
  list.push_back(
      {"deep-link:unregister", "Stops handling a configured scheme for the user",
       [this](const CommandContext&, const nlohmann::json& args) -> Result<nlohmann::json> {
         auto protocol = configured_protocol(args);
         if (!protocol) return protocol.error();
         auto done = deep_link::unregister_scheme(registration(), protocol.value());
         if (!done) return done.error();
         return nlohmann::json(nullptr);
       }});
  list.push_back(
      {"deep-link:is-registered",
       "Whether this program is the user's default handler of a configured scheme",
       [this](const CommandContext&, const nlohmann::json& args) -> Result<nlohmann::json> {
         auto protocol = configured_protocol(args);
         if (!protocol) return protocol.error();
         auto registered = deep_link::is_registered(registration(), protocol.value());
         if (!registered) return registered.error();
         return nlohmann::json(registered.value());
       }});
  return list;
}

}  // namespace shell::deep_link
