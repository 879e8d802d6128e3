/*
 * Drives a DownloadTransfer through its life: built from a suggested name, given a destination,
 * started, then finished, failed or lost. Each call returns a Step that says what to show and
 * whether to delete the partial file, and the tests flatten it into one line of text. File moves,
 * tokens and the test for taken names are passed in, so the outcome of each is chosen by the test.
 */
#include "download_transfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

namespace fs = std::filesystem;

std::string token() { return "t0k3n"; }
bool nothing_taken(const fs::path&) { return false; }
MoveResult moves(const fs::path&, const fs::path&, bool) { return MoveResult::moved; }
MoveResult cannot_move(const fs::path&, const fs::path&, bool) { return MoveResult::failed; }

// What the bar shows and whether the partial file goes, as one line per step.
std::string line(const DownloadTransfer::Step& s) {
  // The dash stands for a step without a status, which keeps it apart from a step with an empty
  // one.
  std::string out = s.status ? *s.status : "-";
  if (s.busy) out += " [busy]";
  if (s.remove_partial) out += " [remove partial]";
  return out;
}

TEST(DownloadTransfer, FromTheDialogToItsEnd) {
  struct Case {
    const char* what;
    bool choose;  // the user picked a destination
    enum { progress, fail_by_user, fail, lose, finish, finish_unsaved } end;
    std::vector<std::string> expected;  // started (after a choice), the end, a late finish
  };
  // Without a destination there is no partial file, so no row with choose unset asks to remove
  // one. A cancel in the dialog stays silent, but losing the engine there is reported, because the
  // user did not ask for it.
  const Case cases[] = {
      {"saved",
       true,
       Case::finish,
       {"Downloading report.csv\u2026 [busy]", "Saved report.csv in /home/u/Downloads"}},
      {"the folder refuses the move",
       true,
       Case::finish_unsaved,
       {"Downloading report.csv\u2026 [busy]",
        "The download of report.csv could not be saved [remove partial]"}},
      {"the network failed",
       true,
       Case::fail,
       {"Downloading report.csv\u2026 [busy]", "The download of report.csv failed [remove partial]",
        "-"}},
      {"the user cancelled",
       true,
       Case::fail_by_user,
       {"Downloading report.csv\u2026 [busy]", "- [remove partial]", "-"}},
      {"cancelled in the save dialog", false, Case::fail_by_user, {"-", "-"}},
      {"the engine's process ended",
       true,
       Case::lose,
       {"Downloading report.csv… [busy]", "The download of report.csv failed [remove partial]",
        "-"}},
      {"the engine's process ended while the dialog was open",
       false,
       Case::lose,
       {"The download of report.csv failed", "-"}},
      {"progress before a destination says nothing", false, Case::progress, {"-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The suggested name carries folders and a leading dot, so every case also checks that the
    // name is cleaned before it is offered.
    DownloadTransfer t("../../.report.csv");
    std::vector<std::string> seen;
    if (c.choose) {
      t.destination_chosen("/home/u/Downloads/report.csv", false, token, nothing_taken);
      // The partial file lies in the chosen folder, so the final move stays within one directory.
      EXPECT_EQ(t.partial_path(), "/home/u/Downloads/.report.csv.t0k3n.part");
      seen.push_back(line(t.started()));
    } else {
      EXPECT_EQ(t.name(), "report.csv");  // offered safely in the dialog
      EXPECT_TRUE(t.partial_path().empty());
    }
    switch (c.end) {
      case Case::progress:
        seen.push_back(line(t.progress(0.5)));
        break;
      case Case::fail_by_user:
      case Case::fail:
        seen.push_back(line(t.failed(c.end == Case::fail_by_user)));
        // The move passed here would succeed, so the dash in the expected list proves that the
        // transfer ignored the call and did not report a saved file.
        seen.push_back(line(t.finished(moves)));  // nothing after a failure
        break;
      case Case::lose:
        seen.push_back(line(t.lost()));
        // Losing the engine ends the transfer as a failure does, so a late finish has no effect
        // here either.
        seen.push_back(line(t.finished(moves)));
        break;
      case Case::finish:
        seen.push_back(line(t.finished(moves)));
        break;
      case Case::finish_unsaved:
        seen.push_back(line(t.finished(cannot_move)));
        break;
    }
    EXPECT_EQ(seen, c.expected);
  }
}

// The chosen name replaces the suggested one in the status texts and in the partial file's name.
TEST(DownloadTransfer, TheChosenNameIsTheOneShownAndReplacingIsTheUsersChoice) {
  DownloadTransfer t("report.csv");
  t.destination_chosen("/d/Q3 figures.csv", true, token, nothing_taken);
  EXPECT_EQ(t.name(), "Q3 figures.csv");
  EXPECT_EQ(line(t.progress(0.25)), "Downloading Q3 figures.csv\u2026 25% [busy]");
  std::vector<std::string> moved;
  // The true given to destination_chosen must arrive here as replace, since the transfer keeps the
  // user's answer until the move.
  const auto step = t.finished([&](const fs::path& from, const fs::path& to, bool replace) {
    moved.push_back(from.string() + " -> " + to.string() + (replace ? " (replacing)" : ""));
    return MoveResult::moved;
  });
  EXPECT_EQ(moved, std::vector<std::string>{
                       "/d/.Q3 figures.csv.t0k3n.part -> /d/Q3 figures.csv (replacing)"});
  EXPECT_EQ(line(step), "Saved Q3 figures.csv in /d");
}

}  // namespace
}  // namespace shell
