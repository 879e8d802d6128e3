/*
 * Runs the version parser over two tables, one of texts it must take apart correctly and one of
 * texts it must refuse with an error quoting the input. The traced text tells which row failed.
 * Several rows come in pairs on either side of a rule, so change the tables together.
 */
#include "config/semver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using orvane::config::parse_semantic_version;

// Filled by position in the table below: the text, the three numbers, then pre-release and build
// without their leading "-" and "+".
struct Accepted {
  std::string text;
  unsigned major, minor, patch;
  std::string pre_release, build;
};

TEST(SemanticVersion, AcceptsWellFormedVersions) {
  // 4294967295 is the largest value a 32-bit unsigned holds; the refusal table has 4294967296, one
  // more.
  const Accepted cases[] = {
      {"1.0.0", 1, 0, 0, "", ""},
      {"0.0.0", 0, 0, 0, "", ""},
      {"10.20.30", 10, 20, 30, "", ""},
      {"4294967295.0.1", 4294967295u, 0, 1, "", ""},
      {"1.0.0-alpha", 1, 0, 0, "alpha", ""},
      {"1.0.0-alpha.1", 1, 0, 0, "alpha.1", ""},
      {"1.0.0-0.3.7", 1, 0, 0, "0.3.7", ""},
      {"1.0.0-x-y-z.--", 1, 0, 0, "x-y-z.--", ""},
      {"1.0.0-0a", 1, 0, 0, "0a", ""},  // alphanumeric: a leading zero is fine
      {"1.0.0+20130313144700", 1, 0, 0, "", "20130313144700"},
      {"1.0.0+001", 1, 0, 0, "", "001"},  // build metadata may have leading zeros
      {"1.0.0-beta+exp.sha.5114f85", 1, 0, 0, "beta", "exp.sha.5114f85"},
      {"1.0.0-rc.1+build-1", 1, 0, 0, "rc.1", "build-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = parse_semantic_version(c.text);
    ASSERT_TRUE(v.ok()) << v.error().message;
    EXPECT_EQ(v.value().major, c.major);
    EXPECT_EQ(v.value().minor, c.minor);
    EXPECT_EQ(v.value().patch, c.patch);
    EXPECT_EQ(v.value().pre_release, c.pre_release);
    EXPECT_EQ(v.value().build, c.build);
  }
}

TEST(SemanticVersion, RefusesMalformedVersionsWithAReason) {
  // "1.0.0-01" is refused because a purely numeric pre-release part may not start with zero, while
  // "0a" and the build part "001" are accepted above.
  const char* cases[] = {
      "",        "1",        "1.0",        "1.0.0.0",        "v1.0.0",     " 1.0.0",    "1.0.0 ",
      "01.0.0",  "1.00.0",   "1.0.00",     "1..0",           "1.0.",       ".1.0",      "1.0.0-",
      "1.0.0+",  "1.0.0-01", "1.0.0-a..b", "1.0.0-a.",       "1.0.0+a..b", "1.0.0-a_b", "1.0.0+a b",
      "1.0.0-é", "-1.0.0",   "1.-0.0",     "4294967296.0.0", "1.0.0+b+c",  "a.b.c",     "1.0.0-+",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    auto v = parse_semantic_version(text);
    ASSERT_FALSE(v.ok());
    EXPECT_NE(v.error().message.find(text), std::string::npos) << v.error().message;
  }
}

}  // namespace
