/*
 * Checks which strings count as scheme names and which names are taken from the service's JSON
 * settings. The table for the first part fixes the grammar. The settings tests then show that
 * entries breaking it are dropped one by one, while a document of the wrong shape gives an empty
 * list and no error.
 */
#include "deep_link/schemes.h"

#include <gtest/gtest.h>

namespace {

using shell::deep_link::is_valid_scheme_name;
using shell::deep_link::schemes_from_settings;

TEST(SchemeName, FollowsTheUrlSchemeGrammarInLowerCase) {
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"talvernfunded", true},
      {"norvue", true},
      {"a", true},
      {"web+app", true},
      {"x-y.z", true},
      {"h2o", true},
      {"", false},
      {"1abc", false},
      {"+abc", false},
      {"-abc", false},
      {".abc", false},
      {"Talvernfunded", false},
      {"TALVERNFUNDED", false},
      {"talvern funded", false},
      {"talvern_funded", false},
      {"talvernfunded:", false},
      {"talvernfunded://", false},
      {"tälvern", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_scheme_name(c.name), c.valid) << '"' << c.name << '"';
  }
}

TEST(SchemeSettings, KeepsValidDistinctNamesInOrder) {
  // Of the eight entries, "Bad" has a capital, 7 and null are not strings, "" is empty and one
  // name repeats, which leaves three, in the order of their first appearance.
  auto settings = nlohmann::json::parse(R"({"desktop": {"schemes":
      ["talvernfunded", "Bad", 7, null, "norvue", "", "talvernfunded", "web+x"]}})");
  EXPECT_EQ(schemes_from_settings(settings),
            (std::vector<std::string>{"talvernfunded", "norvue", "web+x"}));
}

TEST(SchemeSettings, WrongShapesGiveNoSchemes) {
  const char* cases[] = {
      R"(null)",
      R"([])",
      R"({})",
      R"({"desktop": null})",
      R"({"desktop": ["talvernfunded"]})",
      R"({"desktop": {}})",
      R"({"desktop": {"schemes": "talvernfunded"}})",
      R"({"mobile": {"schemes": ["talvernfunded"]}})",
  };
  for (const char* text : cases) {
    EXPECT_TRUE(schemes_from_settings(nlohmann::json::parse(text)).empty()) << text;
  }
}

}  // namespace
