/*
 * Checks the small rules that downloads are built on: who may start one, which URLs share the
 * page's origin, which responses are attachments, and how file names are cleaned, cut and
 * numbered. The last test covers UserActivation, whose numbered inputs let a caller tell one click
 * from the next. Apart from that class, the rules keep no state.
 */
#include "download_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "user_activation.h"

namespace shell {
namespace {

TEST(DownloadMayStart, OnlyTheAllowedMainFrameRightAfterTheUserActed) {
  // The three low bits run through all eight combinations of the request's flags, and 7 is the one
  // with every flag set.
  for (int bits = 0; bits < 8; ++bits) {
    const DownloadRequest r{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    SCOPED_TRACE(bits);
    EXPECT_EQ(download_may_start(r), bits == 7);
  }
}

TEST(SameOriginAsPage, HttpAndBlobUrlsOfThePagesOriginOnly) {
  const std::string page = "https://app.brand.test/trade?x=1";
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://app.brand.test/files/export.csv", true},
      {"blob:https://app.brand.test/0b1c2d3e-aaaa-bbbb-cccc-ddddeeeeffff", true},
      {"https://APP.brand.test:443/x", true},
      {"https://app.brand.test:8443/x", false},
      {"http://app.brand.test/x", false},
      {"https://offbrand.example/x", false},
      {"blob:https://offbrand.example/0b1c2d3e", false},
      {"data:text/csv,a,b", false},
      {"file:///etc/passwd", false},
      {"not a url", false},
  };
  for (const auto& [uri, expected] : cases)
    EXPECT_EQ(same_origin_as_page(uri, page), expected) << uri;
  EXPECT_FALSE(same_origin_as_page("app://localhost/x", "app://localhost/index.html"));
}

TEST(IsAttachment, TheDispositionTypeAloneCaseInsensitively) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"attachment", true},
      {"attachment; filename=\"tax-2024.pdf\"", true},
      {"  ATTACHMENT ;filename=a", true},
      {"inline; filename=\"a.pdf\"", false},
      {"inline; filename=\"attachment\"", false},
      {"attachments", false},
      {"", false},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(is_attachment(value), expected) << value;
}

// The part after the last slash or backslash is taken, control characters are dropped, and dots
// and spaces are trimmed at the ends. So "../../.bashrc" becomes ".bashrc" and then "bashrc",
// while "..." leaves nothing and gets the fallback name.
TEST(OfferedFileName, NeverAPathAHiddenNameOrNothing) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"tax-2024.pdf", "tax-2024.pdf"},
      {"../../.bashrc", "bashrc"},
      {"/etc/passwd", "passwd"},
      {"..\\..\\evil.exe", "evil.exe"},
      {"...", "download"},
      {"", "download"},
      {"a\nb\tc\x7f.txt", "abc.txt"},
      {" report .csv. ", "report .csv"},
      {"\xc3\xa9t\xc3\xa9.pdf", "\xc3\xa9t\xc3\xa9.pdf"},
  };
  for (const auto& [suggested, offered] : cases) {
    EXPECT_EQ(offered_file_name(suggested), offered) << suggested;
  }
  // A long name is cut at a character boundary, leaving room for the partial name.
  std::string long_name;
  for (int i = 0; i < 150; ++i) long_name += "\xc3\xa9";
  const std::string cut = offered_file_name(long_name);
  EXPECT_LE(cut.size(), 200u);
  // Each character here takes two bytes, so an odd size would mean that one was cut in half.
  EXPECT_EQ(cut.size() % 2, 0u);
  // The stem is cut, the extension kept; an "extension" too long to be one is cut like the rest.
  const std::string a300(300, 'a');
  // The limit is 200 bytes with the extension included: ".pdf" takes 4 and leaves 196 for the
  // stem. In the third row those 196 bytes end in a space, which is trimmed, so the result has
  // 199.
  const std::pair<std::string, std::string> long_cases[] = {
      {a300 + ".pdf", std::string(196, 'a') + ".pdf"},
      {a300 + ".tar.gz", std::string(197, 'a') + ".gz"},
      {std::string(195, 'a') + " ." + a300 + ".pdf", std::string(195, 'a') + ".pdf"},
      {"x." + a300, "x." + std::string(198, 'a')},
      {a300, std::string(200, 'a')},
  };
  for (const auto& [suggested, offered] : long_cases) {
    EXPECT_EQ(offered_file_name(suggested), offered) << suggested.size();
  }
  std::string utf8_stem;
  for (int i = 0; i < 150; ++i) utf8_stem += "\xc3\xa9";
  const std::string utf8_cut = offered_file_name(utf8_stem + ".pdf");
  EXPECT_EQ(utf8_cut, utf8_stem.substr(0, 196) + ".pdf");
}

// The number goes before the last dot. A dot at the very start does not begin an extension, so
// ".profile" gets its number at the end.
TEST(PartialAndNumberedNames, StayInTheFolderAndKeepTheExtension) {
  EXPECT_EQ(partial_file_name("report.csv", "0a1b2c3d"), ".report.csv.0a1b2c3d.part");
  EXPECT_EQ(numbered_file_name("report.csv", 2), "report (2).csv");
  EXPECT_EQ(numbered_file_name("archive.tar.gz", 3), "archive.tar (3).gz");
  EXPECT_EQ(numbered_file_name("README", 2), "README (2)");
  EXPECT_EQ(numbered_file_name(".profile", 2), ".profile (2)");
}

// Zero means no fresh input. An age of exactly the limit still counts, and a time before the input
// does not.
TEST(UserActivation, AnInputCountsOnlyWhileFreshAndEachHasItsOwnNumber) {
  using namespace std::chrono_literals;
  UserActivation a;
  const auto t0 = UserActivation::Clock::time_point{} + 100s;
  EXPECT_EQ(a.fresh_input(t0, 5s), 0u);
  a.note_input(t0);
  const auto first = a.fresh_input(t0 + 1s, 5s);
  EXPECT_NE(first, 0u);
  EXPECT_EQ(a.fresh_input(t0 + 5s, 5s), first);
  EXPECT_EQ(a.fresh_input(t0 + 6s, 5s), 0u);
  EXPECT_EQ(a.fresh_input(t0 - 1s, 5s), 0u);
  a.note_input(t0 + 7s);
  const auto second = a.fresh_input(t0 + 7s, 5s);
  EXPECT_NE(second, 0u);
  EXPECT_NE(second, first);
}

}  // namespace
}  // namespace shell
