/*
 * Checks when a command line asks for help or the version, and what the two texts say. A table of
 * argument lists goes through request_for, which supplies the program name, into info_request;
 * malformed vectors are passed to it directly. The last test feeds one fixed identity to help_text
 * and version_text.
 */
#include "host/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orvane::host::InfoRequest;

InfoRequest request_for(std::vector<const char*> args) {
  // The program name counts in argc, so an empty list arrives as argc 1 and a lone "--help" as
  // argc 2. No null pointer follows the last argument here, so info_request has to go by the
  // count.
  args.insert(args.begin(), "orvane-trader");
  return orvane::host::info_request(static_cast<int>(args.size()), args.data());
}

TEST(InfoRequest, OnlyTheSoleArgumentAsks) {
  struct Case {
    std::vector<const char*> args;
    InfoRequest expected;
  };
  const Case cases[] = {
      {{"--help"}, InfoRequest::help},
      {{"--version"}, InfoRequest::version},
      {{}, InfoRequest::none},
      // A link, whatever its path or query says, is a link.
      {{"talvernfunded://--help"}, InfoRequest::none},
      {{"talvernfunded://a/b?--version"}, InfoRequest::none},
      // Alongside anything else, the words are a start like any other, handed over as given.
      {{"--help", "talvernfunded://a"}, InfoRequest::none},
      {{"talvernfunded://a", "--version"}, InfoRequest::none},
      {{"--help", "--version"}, InfoRequest::none},
      // Near misses are not requests.
      {{"-h"}, InfoRequest::none},
      {{"--HELP"}, InfoRequest::none},
      {{"--help="}, InfoRequest::none},
      {{"--version "}, InfoRequest::none},
      {{""}, InfoRequest::none},
  };
  for (const Case& c : cases) {
    std::string shown;
    // Brackets make an empty argument or a trailing space visible in a failure, as in "[--version
    // ]".
    for (const char* a : c.args) shown += std::string("[") + a + "] ";
    EXPECT_EQ(request_for(c.args), c.expected) << shown;
  }
}

TEST(InfoRequest, NoArgumentVector) {
  EXPECT_EQ(orvane::host::info_request(0, nullptr), InfoRequest::none);
  // The count promises an argument but its slot is null, so the pointer must be tested before its
  // text is compared.
  const char* broken[] = {"orvane-trader", nullptr};
  EXPECT_EQ(orvane::host::info_request(2, broken), InfoRequest::none);
}

TEST(InfoTexts, NameTheProgramTheLinkAndTheVersion) {
  const orvane::host::ProgramIdentity who{"orvane-trader", "Talvern Funded", "1.2.3",
                                          "talvernfunded"};
  const std::string help = orvane::host::help_text(who);
  // rfind from position 0 can match only at the start, so a result of 0 means the usage line comes
  // first.
  EXPECT_EQ(help.rfind("Usage: orvane-trader [talvernfunded://PAGE]\n", 0), 0u) << help;
  EXPECT_NE(help.find("Talvern Funded"), std::string::npos);
  EXPECT_NE(help.find("Exit status"), std::string::npos);
  EXPECT_NE(help.find("orvane-trader(1)"), std::string::npos);
  EXPECT_EQ(help.back(), '\n');
  EXPECT_EQ(orvane::host::version_text(who), "orvane-trader 1.2.3 (Talvern Funded)\n");
}

}  // namespace
