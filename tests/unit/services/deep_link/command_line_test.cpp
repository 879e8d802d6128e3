/*
 * Checks how a deep link is picked out of the program's arguments and how links are packed into a
 * JSON payload. A table of argument lists runs against one configured scheme, and the optional URL
 * is turned into optional text, so that acceptance and refusal fit a single comparison. The
 * payload is compared as text and also parsed back with nlohmann's JSON parser.
 */
#include "deep_link/command_line.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "deep_link/payload.h"

namespace {

using shell::deep_link::deep_link_from_arguments;

std::optional<std::string> href_of(const std::optional<shell::Url>& url) {
  if (!url) return std::nullopt;
  return std::string(url->get_href());
}

TEST(CommandLineCheck, TakesExactlyOneUrlOfAConfiguredScheme) {
  const std::vector<std::string> schemes{"talvernfunded"};
  // A link is taken only from a list of exactly two entries, the program path and a URL whose
  // parsed scheme equals a configured one. The scheme "talvernfunded2" shows that a shared
  // beginning is not enough.
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::optional<std::string> link;
  } cases[] = {
      {"no arguments", {"/opt/orvane-trader"}, std::nullopt},
      {"not even a program path", {}, std::nullopt},
      {"one link of the scheme",
       {"/opt/orvane-trader", "talvernfunded://section/item?tab=2"},
       "talvernfunded://section/item?tab=2"},
      {"two arguments",
       {"/opt/orvane-trader", "talvernfunded://section/item", "--flag"},
       std::nullopt},
      {"two links", {"/opt/orvane-trader", "talvernfunded://a", "talvernfunded://b"}, std::nullopt},
      {"not a URL", {"/opt/orvane-trader", "section/item"}, std::nullopt},
      {"an option", {"/opt/orvane-trader", "--help"}, std::nullopt},
      {"empty argument", {"/opt/orvane-trader", ""}, std::nullopt},
      {"another brand's scheme", {"/opt/orvane-trader", "norvue://section"}, std::nullopt},
      {"a web URL", {"/opt/orvane-trader", "https://app.talvernfunded.com/"}, std::nullopt},
      {"a longer scheme with the same start",
       {"/opt/orvane-trader", "talvernfunded2://section"},
       std::nullopt},
      {"upper-case scheme: the parsed scheme is lower case",
       {"/opt/orvane-trader", "TALVERNFUNDED://Section/Item"},
       "talvernfunded://Section/Item"},
      {"opaque form is still a URL of the scheme",
       {"/opt/orvane-trader", "talvernfunded:section"},
       "talvernfunded:section"},
      {"the serialization is kept",
       {"/opt/orvane-trader", "talvernfunded://section/a b"},
       "talvernfunded://section/a%20b"},
      {"a host a URL cannot have", {"/opt/orvane-trader", "talvernfunded://a b/"}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(href_of(deep_link_from_arguments(c.arguments, schemes)), c.link) << c.what;
  }
}

TEST(CommandLineCheck, NoConfiguredSchemeAcceptsNothing) {
  // The arguments have the accepted shape, so only the empty scheme list can cause the refusal.
  EXPECT_EQ(href_of(deep_link_from_arguments({"/p", "talvernfunded://a"}, {})), std::nullopt);
}

TEST(NewUrlPayload, IsAJsonArrayOfTheLinks) {
  std::vector<std::string> one{"talvernfunded://section/item?tab=2"};
  EXPECT_EQ(shell::deep_link::new_url_payload(one), R"(["talvernfunded://section/item?tab=2"])");
  std::vector<std::string> odd{"talvernfunded://q\"\\", std::string("talvernfunded://\xff", 17)};
  auto decoded = nlohmann::json::parse(shell::deep_link::new_url_payload(odd));
  ASSERT_TRUE(decoded.is_array());
  ASSERT_EQ(decoded.size(), 2u);
  EXPECT_EQ(decoded[0], "talvernfunded://q\"\\");
  // 0xFF cannot occur in UTF-8, so it comes back as U+FFFD, the bytes EF BF BD, and the payload
  // still parses.
  EXPECT_EQ(decoded[1], "talvernfunded://\xEF\xBF\xBD");
}

}  // namespace
