/*
 * Checks a download from the decision to allow it, through the naming and moving of its file, to
 * the text shown for it. The gate cases replay scripted events on a made-up clock against a
 * DownloadGate and the UserActivation it consults. The saving cases pass in callbacks for moving
 * files, making tokens and testing for taken names, so they need no real files.
 */
#include "download_gate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "download_save.h"

namespace shell {
namespace {

using namespace std::chrono_literals;
using Clock = UserActivation::Clock;
const Clock::time_point t0 = Clock::time_point{} + 1000s;

constexpr const char* kPage = "https://app.example.com/reports";
constexpr const char* kFile = "https://app.example.com/export.csv";

// One thing that happens in a window, and whether the download goes on.
struct Step {
  // The kind decides which of the fields below are read. An input or a load uses the time alone, a
  // start also uses uri and expected, and a response uses all of them. The two flags in a start
  // row are there just to reach expected by position.
  enum Kind { input, load, response, start } kind;
  Clock::duration at;
  const char* uri = "";
  bool main_frame = true;
  bool page_allowed = true;
  bool expected = false;
};

// A response needs a fresh click, the main frame and an allowed page. The start that follows it
// relies on that permission, while a start without a response needs a fresh click of its own and a
// URL of the page's origin. The rows fix the freshness limit loosely: a click 1 s old counts, one
// 11 s old does not.
TEST(DownloadGate, OneActOfTheUserStartsOneDownloadFromThePagesOwnFrame) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  // The slow-load rows show that a load started soon after a click keeps that click. With the
  // click at 0 s and the load at 1 s, a response at 14 s still passes, though the click alone
  // would be too old. A further load at 12 s finds no fresh click and drops the kept one, so the
  // response at 13 s is refused. The kept click is also used up by the first download, so it
  // cannot pay for another at 14 s.
  const Case cases[] = {
      {"a click, the response, its download",
       {{Step::input, 0s},
        {Step::response, 1s, kFile, true, true, true},
        {Step::start, 1s, kFile, true, true, true}}},
      {"no click", {{Step::response, 1s, kFile, true, true, false}}},
      {"a click too long ago",
       {{Step::input, 0s}, {Step::response, 11s, kFile, true, true, false}}},
      {"an iframe's response",
       {{Step::input, 0s}, {Step::response, 1s, kFile, false, true, false}}},
      {"a page the hook refused",
       {{Step::input, 0s}, {Step::response, 1s, kFile, true, false, false}}},
      {"a second download on the same click",
       {{Step::input, 0s},
        {Step::response, 1s, kFile, true, true, true},
        {Step::start, 1s, kFile, true, true, true},
        {Step::response, 2s, "https://app.example.com/again.csv", true, true, false}}},
      {"a new click, a new download",
       {{Step::input, 0s},
        {Step::response, 1s, kFile, true, true, true},
        {Step::start, 1s, kFile, true, true, true},
        {Step::input, 3s},
        {Step::response, 4s, "https://app.example.com/again.csv", true, true, true}}},
      {"a link with the download attribute: no response, the page's origin",
       {{Step::input, 0s}, {Step::start, 1s, kFile, true, true, true}}},
      {"a blob export of the page",
       {{Step::input, 0s},
        {Step::start, 1s, "blob:https://app.example.com/0d3c", true, true, true}}},
      {"another origin's file",
       {{Step::input, 0s}, {Step::start, 1s, "https://cdn.example.net/x.csv", true, true, false}}},
      {"a data: URL", {{Step::input, 0s}, {Step::start, 1s, "data:text/csv,a", true, true, false}}},
      {"a download the page starts by itself", {{Step::start, 1s, kFile, true, true, false}}},
      {"the engine names no URL", {{Step::input, 0s}, {Step::start, 1s, "", true, true, false}}},
      {"a server slow to answer the click's load",
       {{Step::input, 0s},
        {Step::load, 1s},
        {Step::response, 14s, kFile, true, true, true},
        {Step::start, 14s, kFile, true, true, true}}},
      {"the slow load's click counts once",
       {{Step::input, 0s},
        {Step::load, 1s},
        {Step::response, 2s, kFile, true, true, true},
        {Step::start, 2s, kFile, true, true, true},
        {Step::response, 14s, "https://app.example.com/again.csv", true, true, false}}},
      {"a load the page started long after the click",
       {{Step::input, 0s},
        {Step::load, 11s},
        {Step::response, 12s, kFile, true, true, false}}},
      {"a later load without a click replaces the clicked one",
       {{Step::input, 0s},
        {Step::load, 1s},
        {Step::load, 12s},
        {Step::response, 13s, kFile, true, true, false}}},
      {"an iframe's late response does not take the main frame's click",
       {{Step::input, 0s},
        {Step::load, 1s},
        {Step::response, 14s, kFile, false, true, false}}},
      {"the slow load of a page the hook refused",
       {{Step::input, 0s},
        {Step::load, 1s},
        {Step::response, 14s, kFile, true, false, false}}},
      {"a let-through response counts once: a second start of it needs a new click",
       {{Step::input, 0s},
        {Step::response, 1s, kFile, true, true, true},
        {Step::start, 1s, kFile, true, true, true},
        {Step::start, 2s, kFile, true, true, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The gate must see inputs noted after it was built, so it works with this very object.
    // Declaring activation first means it is destroyed after the gate. A new pair for each case
    // keeps clicks and permissions from leaking into the next.
    UserActivation activation;
    DownloadGate gate(activation);
    for (const Step& s : c.steps) {
      switch (s.kind) {
        case Step::input:
          activation.note_input(t0 + s.at);
          break;
        case Step::load:
          gate.main_frame_load_started(t0 + s.at);
          break;
        case Step::response:
          EXPECT_EQ(gate.response_may_download(s.uri, s.main_frame, s.page_allowed, t0 + s.at),
                    s.expected)
              << s.uri;
          break;
        case Step::start:
          // The page's URL is passed here and not to the response check, because a start with no
          // response before it is judged by comparing the file's origin with the page's.
          EXPECT_EQ(gate.download_may_start(s.uri, kPage, t0 + s.at), s.expected) << s.uri;
          break;
      }
    }
  }
}

// A taken name leads to the next number, starting at 2, whereas a failed move ends the attempt at
// once, since another name in the same folder would not help. With replace set, the chosen name
// itself is moved onto and no numbered name is tried.
TEST(DownloadSave, TheChosenNameOrTheFirstFreeNumberedOneNeverAnotherFile) {
  struct Case {
    const char* what;
    bool replace;
    std::map<std::string, MoveResult> at;  // what a move to each name finds; unnamed: free
    std::optional<std::string> saved;
    std::vector<std::string> tried;
  };
  const Case cases[] = {
      {"free", false, {}, "/d/report.csv", {"/d/report.csv"}},
      {"taken since it was chosen",
       false,
       {{"/d/report.csv", MoveResult::name_taken}, {"/d/report (2).csv", MoveResult::name_taken}},
       "/d/report (3).csv",
       {"/d/report.csv", "/d/report (2).csv", "/d/report (3).csv"}},
      {"the folder went away",
       false,
       {{"/d/report.csv", MoveResult::failed}},
       std::nullopt,
       {"/d/report.csv"}},
      {"replacing, as the user confirmed", true, {}, "/d/report.csv", {"/d/report.csv!"}},
      {"replacing fails",
       true,
       {{"/d/report.csv", MoveResult::failed}},
       std::nullopt,
       {"/d/report.csv!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> tried;
    auto move = [&](const std::filesystem::path& from, const std::filesystem::path& to,
                    bool replace) {
      EXPECT_EQ(from, "/d/.report.csv.1234.part");
      // The exclamation mark records that the move was asked to replace, so one string checks both
      // the name and the flag.
      tried.push_back(to.string() + (replace ? "!" : ""));
      auto it = c.at.find(to.string());
      return it == c.at.end() ? MoveResult::moved : it->second;
    };
    auto saved =
        save_finished_download("/d/.report.csv.1234.part", "/d/report.csv", c.replace, move);
    EXPECT_EQ(saved ? std::optional<std::string>(saved->string()) : std::nullopt, c.saved);
    EXPECT_EQ(tried, c.tried);
  }
  // Every name taken: a hundred tries, then nothing is saved.
  unsigned moves = 0;
  EXPECT_FALSE(save_finished_download("/d/p", "/d/a", false, [&](const auto&, const auto&, bool) {
    ++moves;
    return MoveResult::name_taken;
  }));
  // The plain name is one of the tries, so with numbering from 2 the last name tried carries the
  // number kMaxNumberedNames.
  EXPECT_EQ(moves, kMaxNumberedNames);
}

TEST(DownloadSave, ThePartialFileIsAHiddenFreeNameBesideTheChosenOne) {
  std::vector<std::string> tokens = {"aaaa", "bbbb", "cccc"};
  std::size_t next = 0;
  const std::set<std::string> taken = {"/d/.report.csv.aaaa.part", "/d/.report.csv.bbbb.part"};
  // Tokens are drawn until the resulting name is free: aaaa and bbbb are taken, so cccc is used. A
  // fourth draw would make at() throw and fail the test.
  const auto partial = choose_partial_path(
      "/d/report.csv", [&] { return tokens.at(next++); },
      [&](const std::filesystem::path& p) { return taken.count(p.string()) > 0; });
  EXPECT_EQ(partial, "/d/.report.csv.cccc.part");
  EXPECT_EQ(next, 3u);
}

TEST(DownloadStatus, WhatTheBarSays) {
  EXPECT_EQ(download_status_started("a.csv"), "Downloading a.csv\u2026");
  // The fraction is shown as a whole percentage and held between 0 and 100, so 0.424 gives 42%, 7
  // gives 100% and -1 gives 0%.
  EXPECT_EQ(download_status_progress("a.csv", 0.424), "Downloading a.csv\u2026 42%");
  EXPECT_EQ(download_status_progress("a.csv", 7), "Downloading a.csv\u2026 100%");
  EXPECT_EQ(download_status_progress("a.csv", -1), "Downloading a.csv\u2026 0%");
  EXPECT_EQ(download_status_failed("a.csv"), "The download of a.csv failed");
  EXPECT_EQ(download_status_unsaved("a.csv"), "The download of a.csv could not be saved");
  // The text is built from the path the file really got, so a numbered name is shown as such.
  EXPECT_EQ(download_status_saved("/home/u/Downloads/a (2).csv"),
            "Saved a (2).csv in /home/u/Downloads");
  // The first argument tells whether the user cancelled, the second whether a destination had been
  // chosen.
  EXPECT_TRUE(download_failure_shown(false, true));
  EXPECT_FALSE(download_failure_shown(true, true));    // the user's own cancel
  EXPECT_FALSE(download_failure_shown(false, false));  // refused before a destination
}

}  // namespace
}  // namespace shell
