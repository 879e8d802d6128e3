/*
 * Checks the rules for putting a page back after a redirect was committed and then refused. One
 * function recognises the case, another picks the way back, and RestoreBudget limits how often it
 * may happen. They are tested apart, as none of them needs the others.
 */
#include "page_restore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

TEST(RestoreAfterRefusedCommit, BackWhenTheEntryBeforeIsThePageElseLoadItAgain) {
  const std::string page = "https://app.example/case";
  // The first argument is the page to bring back, the second the history entry before the current
  // one.
  EXPECT_EQ(restore_after_refused_commit(page, page), PageRestore::go_back);
  EXPECT_EQ(restore_after_refused_commit(page, "https://app.example/older"),
            PageRestore::load_again);  // location.replace: the page's own entry is gone
  EXPECT_EQ(restore_after_refused_commit(page, ""), PageRestore::load_again);
  EXPECT_EQ(restore_after_refused_commit("", page), PageRestore::nothing);
}

TEST(CommittedARefusedRedirect, APolicyFailureAfterCommitForAnotherUrl) {
  struct Case {
    bool after_commit, policy;
    std::string failed, committed;
    bool expected;
  };
  const std::string away = "https://app.example/away";
  // A true result needs a failure after commit, caused by policy, with a failed URL that is known
  // and differs from the committed one. Each false row breaks just one of these.
  const std::vector<Case> cases = {
      {true, true, "about:blank", away, true},   {true, true, "data:text/html,x", away, true},
      {false, true, "about:blank", away, false},  // refused before commit: the page stayed
      {true, false, "about:blank", away, false},  // a network failure is the page's own
      {true, true, away, away, false},           {true, true, "", away, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(committed_a_refused_redirect(c.after_commit, c.policy, c.failed, c.committed),
              c.expected)
        << c.failed << " " << c.after_commit << c.policy;
  }
}

TEST(RestoreBudget, AFewRestoresThenNoneUntilTheWindowHasPassed) {
  using namespace std::chrono_literals;
  const auto t0 = RestoreBudget::Clock::time_point{} + 100s;
  RestoreBudget budget;
  // Refused tries do not count. At 10000 ms the restore from 0 ms has left, so one is allowed; at
  // 10050 ms those from 100, 200 and 10000 ms fill the budget again.
  const std::pair<std::chrono::milliseconds, bool> steps[] = {
      {0ms, true},      {100ms, true},   {200ms, true},
      {300ms, false},   {9000ms, false}, {10000ms, true},  // the first has left the window
      {10050ms, false}, {30000ms, true},
  };
  for (const auto& [at, allowed] : steps) {
    EXPECT_EQ(budget.allow(t0 + at), allowed) << at.count() << " ms";
  }
}

}  // namespace
}  // namespace shell
