// The single-instance companion service: the first launch becomes the instance; a later launch
// hands its working directory and arguments to it and ends with status 0 from start(), before
// any other service starts and before the display is opened.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app.h"
#include "shell/service.h"

namespace shell::single_instance {

class SingleInstanceService final : public Service {
 public:
  // Called on the main thread, once per hand-over, with the second launch's arguments (program
  // path first) and working directory.
  using Callback =
      std::function<void(AppHandle& app, std::vector<std::string> args, std::string cwd)>;

  explicit SingleInstanceService(Callback on_second_instance);
  ~SingleInstanceService() override;

  std::string_view name() const override { return "single-instance"; }
  // Instance: ok. Handed over: the process ends here with status 0. A hand-over that was tried
  // and not confirmed: an error (the shell reports it and ends with a failure status). Where no
  // instance can be claimed or reached, the process goes on alone.
  Result<void> start(AppHandle& app) override;
  // Stops serving hand-overs and releases the instance.
  void on_exit(AppHandle& app) override;

  struct Impl;

 private:
  Callback on_second_instance_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace shell::single_instance
