// The service, the same on every platform over the platform's claim_instance (claim.h).
#include "single_instance/single_instance_service.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "shell/activation_token.h"
#include "single_instance/claim.h"

namespace shell::single_instance {
namespace {

// What the launcher gave this process to raise a window with: the Wayland token, else the X11
// startup id. This process never opens the display, so the running instance uses it.
std::string launch_activation_token() {
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
    const char* value = std::getenv(name);
    if (value == nullptr) continue;
    if (auto token = usable_activation_token(value)) return *token;
  }
  return {};
}

}  // namespace

struct SingleInstanceService::Impl {
  std::optional<AppHandle> app;
  std::unique_ptr<PrimaryInstance> primary;
};

SingleInstanceService::SingleInstanceService(Callback on_second_instance)
    : on_second_instance_(std::move(on_second_instance)), impl_(std::make_unique<Impl>()) {}

SingleInstanceService::~SingleInstanceService() = default;

Result<void> SingleInstanceService::start(AppHandle& app) {
  impl_->app.emplace(app);
  const Handover launch{current_working_directory(), app.arguments(), launch_activation_token()};
  // start() runs on the main thread, which runs the event loop: hand-overs arrive on it.
  Claim claim = claim_instance(app.config().identifier, launch, [this](Handover handover) {
    if (on_second_instance_ && impl_->app) {
      // Only for the focus requests this hand-over leads to.
      set_activation_token(usable_activation_token(handover.activation_token).value_or(""));
      on_second_instance_(*impl_->app, std::move(handover.arguments),
                          std::move(handover.working_directory));
      (void)take_activation_token();
    }
  });
  switch (claim.kind) {
    case Claim::Kind::primary:
      impl_->primary = std::move(claim.primary);
      return ok();
    case Claim::Kind::handed_over:
      std::fflush(nullptr);
      std::exit(0);
    case Claim::Kind::independent:
      std::fprintf(stderr, "single instance unavailable (%s); running on its own\n",
                   claim.message.c_str());
      return ok();
    case Claim::Kind::failed:
      break;
  }
  return Error{claim.message};
}

void SingleInstanceService::on_exit(AppHandle& app) {
  (void)app;
  impl_->primary.reset();
}

}  // namespace shell::single_instance
