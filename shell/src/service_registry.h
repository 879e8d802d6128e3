// The companion services in registration order: started in that order (the first failure stops
// the start), told of every new window, and their exit steps run in that order.
#pragma once

#include <memory>
#include <vector>

#include "shell/command.h"
#include "shell/result.h"
#include "shell/service.h"

namespace shell {

class ServiceRegistry {
 public:
  void add(std::unique_ptr<Service> service);
  // Starts each service in order; stops at the first failure, whose message names the service.
  Result<void> start_all(AppHandle& app);
  void window_created(AppHandle& app, const Window& window);
  // Exit steps of the services that were started, in registration order.
  void exit_all(AppHandle& app);
  std::vector<Service*> services() const;
  // Every command of every service, in registration order.
  std::vector<Command> commands() const;

 private:
  std::vector<std::unique_ptr<Service>> services_;
  std::size_t started_ = 0;
};

}  // namespace shell
