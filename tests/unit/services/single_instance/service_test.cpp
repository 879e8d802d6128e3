// The single-instance service against the shell's real application state: the second launch
// ends inside start() with status 0 after the first one's callback ran with its arguments.
#include "single_instance/single_instance_service.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app_state.h"
#include "child_process.h"
#include "single_instance/posix/single_instance.h"
#include "single_instance/posix/unix_address.h"
#include "temp_dir.h"

namespace shell::single_instance {
namespace {

using namespace testing_support;

struct Call {
  std::vector<std::string> args;
  std::string cwd;
  bool app_is_ours = false;
};

class SingleInstanceServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    ::setenv("TMPDIR", dir_.path().c_str(), 1);
  }

  // A process's application state, as the shell sets it up before starting services.
  static std::shared_ptr<AppState> app_state(
      std::vector<std::string> args, std::string identifier = "com.talvernfunded.terminal") {
    auto state = std::make_shared<AppState>();
    state->config.identifier = std::move(identifier);
    state->arguments = std::move(args);
    return state;
  }

  // A second launch in a child: its start() ends the process itself when it handed over.
  pid_t second_launch(std::vector<std::string> args, std::string cwd,
                      std::string identifier = "com.talvernfunded.terminal") {
    return spawn([=] {
      if (::chdir(cwd.c_str()) != 0) return 20;
      auto state = app_state(args, identifier);
      AppHandle app = state->handle();
      SingleInstanceService service([](AppHandle&, std::vector<std::string>, std::string) {});
      const Result<void> started = service.start(app);
      return started.ok() ? 10 : 11;  // it went on as an instance of its own, or failed
    });
  }

  TempDir dir_;
  std::shared_ptr<AppState> state_ = app_state({"/opt/orvane-trader"});
  AppHandle app_ = state_->handle();
  std::vector<Call> calls_;
  SingleInstanceService service_{
      [this](AppHandle& app, std::vector<std::string> args, std::string cwd) {
        calls_.push_back({std::move(args), std::move(cwd), app.arguments() == state_->arguments});
      }};
};

TEST_F(SingleInstanceServiceTest, ASecondLaunchHandsOverAndEndsWithStatusZero) {
  EXPECT_EQ(service_.name(), "single-instance");
  EXPECT_TRUE(service_.commands().empty());
  ASSERT_TRUE(service_.start(app_).ok());

  const std::string cwd = dir_.path() + "/work|dir";
  ASSERT_EQ(::mkdir(cwd.c_str(), 0700), 0);
  const std::vector<std::string> args = {"/opt/orvane-trader",
                                         "talvernfunded://section/item?tab=2"};
  EXPECT_EQ(pump_until_exit(g_main_context_default(), second_launch(args, cwd)), 0);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].args, args);
  EXPECT_EQ(calls_[0].cwd, cwd);
  EXPECT_TRUE(calls_[0].app_is_ours);

  EXPECT_EQ(pump_until_exit(g_main_context_default(), second_launch({"/opt/orvane-trader"}, "/")),
            0);
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[1].args, std::vector<std::string>{"/opt/orvane-trader"});

  service_.on_exit(app_);
}

TEST_F(SingleInstanceServiceTest, ABuildWithAnotherIdentifierRunsBeside) {
  ASSERT_TRUE(service_.start(app_).ok());
  EXPECT_EQ(pump_until_exit(g_main_context_default(),
                            second_launch({"/opt/orvane-trader"}, "/", "com.norvue.terminal")),
            10);
  EXPECT_TRUE(calls_.empty());
  service_.on_exit(app_);
}

TEST_F(SingleInstanceServiceTest, TheExitStepReleasesTheInstance) {
  ASSERT_TRUE(service_.start(app_).ok());
  service_.on_exit(app_);
  // The next launch is an instance of its own, and nothing of ours answers it.
  EXPECT_EQ(pump_until_exit(g_main_context_default(), second_launch({"/opt/orvane-trader"}, "/")),
            10);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(SingleInstanceServiceTest, AHandOverThatIsNotConfirmedIsAStartFailure) {
  // A hung instance: it holds the lock and its socket takes connections but never answers.
  auto paths = instance_paths(dir_.path(), "com.talvernfunded.terminal");
  ASSERT_TRUE(paths.ok());
  auto lock = InstanceLock::try_acquire(paths.value().lock);
  ASSERT_TRUE(lock.ok() && lock.value().has_value());
  UniqueFd hung(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const auto addr = unix_address(paths.value().socket);
  ASSERT_EQ(::bind(hung.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr), 0);
  ASSERT_EQ(::listen(hung.get(), 8), 0);

  auto state = app_state({"/opt/orvane-trader", "talvernfunded://x"});
  AppHandle app = state->handle();
  const Result<void> started = service_.start(app);  // waits out the answer bound
  ASSERT_FALSE(started.ok());
  EXPECT_FALSE(started.error().message.empty());
}

TEST_F(SingleInstanceServiceTest, WithoutAPrivateDirectoryItRunsAlone) {
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);  // neither $XDG_RUNTIME_DIR nor a fallback
  const std::string fallback = dir_.path() + "/orvane-shell-" + std::to_string(::geteuid());
  ASSERT_EQ(::mkdir(fallback.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(fallback.c_str(), 0777), 0);
  EXPECT_TRUE(service_.start(app_).ok());
  service_.on_exit(app_);
}

}  // namespace
}  // namespace shell::single_instance
