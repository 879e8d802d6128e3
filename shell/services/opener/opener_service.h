// The opener service: hands URLs (and, on request, local items) to the user's default handler.
// It adds no script to pages: links that ask for a new window are opened natively by the shell.
#pragma once

#include <string_view>
#include <vector>

#include "shell/result.h"
#include "shell/service.h"

namespace shell::opener {

class OpenerService final : public Service {
 public:
  static constexpr std::string_view kServiceName = "opener";

  std::string_view name() const override { return kServiceName; }
  Result<void> start(AppHandle& app) override;
  // opener:open-url, opener:open-path, opener:reveal-item-in-dir.
  std::vector<Command> commands() override;

  // Opens an absolute http, https, mailto or tel URL (its serialization) with the default
  // handler; anything else is refused without launching anything.
  Result<void> open_url(std::string_view url);
};

}  // namespace shell::opener
