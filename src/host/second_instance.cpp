/*
 * Handles a repeated launch in two independent steps: the arguments go to the deep-link service,
 * then the main window is brought forward, whether or not they held a link.
 */
#include "host/second_instance.h"

#include "deep_link/deep_link_service.h"
#include "host/deep_link_handler.h"

namespace orvane::host {

void on_second_instance(shell::AppHandle& app, const std::vector<std::string>& arguments,
                        const std::string& working_directory) {
  (void)working_directory;
  if (auto* deep_link = app.service<shell::deep_link::DeepLinkService>()) {
    (void)deep_link->handle_command_line(arguments);
  }
  auto window = app.get_window(kMainWindowLabel);
  if (!window) return;
  (void)window->unminimize();
  (void)window->set_focus();
}

}  // namespace orvane::host
