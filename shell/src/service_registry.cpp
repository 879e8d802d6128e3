/*
 * Owns the services and counts how many have started; as starting stops at the first failure,
 * these are the front part of the list. Window and exit notices go to that part alone, while
 * services() and commands() cover the full list, so commands can be collected before anything has
 * started.
 */
#include "service_registry.h"

#include <string>

namespace shell {

void ServiceRegistry::add(std::unique_ptr<Service> service) {
  if (service) services_.push_back(std::move(service));
}

Result<void> ServiceRegistry::start_all(AppHandle& app) {
  for (auto& service : services_) {
    Result<void> started = service->start(app);
    if (!started) {
      return Error{std::string(service->name()) + ": " + started.error().message};
    }
    // Counted only after success: when the third of four fails, started_ is 2 and exit_all reaches
    // the first two.
    ++started_;
  }
  return ok();
}

void ServiceRegistry::window_created(AppHandle& app, const Window& window) {
  for (std::size_t i = 0; i < started_; ++i) services_[i]->on_window_created(app, window);
}

void ServiceRegistry::exit_all(AppHandle& app) {
  for (std::size_t i = 0; i < started_; ++i) services_[i]->on_exit(app);
}

std::vector<Service*> ServiceRegistry::services() const {
  // The pointers are borrowed: the registry keeps ownership.
  std::vector<Service*> out;
  out.reserve(services_.size());
  for (const auto& s : services_) out.push_back(s.get());
  return out;
}

std::vector<Command> ServiceRegistry::commands() const {
  std::vector<Command> out;
  for (const auto& s : services_) {
    for (Command& c : s->commands()) out.push_back(std::move(c));
  }
  return out;
}

}  // namespace shell
