/*
 * Checks that a zoom level survives being written and read back, that numbers out of range are
 * clamped, and that other text gives no level.
 */
#include "zoom_file.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(ZoomFile, RoundTripAndWhatIsNotTaken) {
  // Compared exactly, so the text has to carry enough digits to give the same double back.
  EXPECT_EQ(parse_zoom_file(serialize_zoom_file(1.25)), 1.25);
  EXPECT_EQ(parse_zoom_file(serialize_zoom_file(0.67)), 0.67);
  struct Case {
    const char* text;
    std::optional<double> level;
  };
  const Case cases[] = {
      {R"({"zoom_level": 1.5})", 1.5},
      {R"({"zoom_level": 40})", 3.0},  // clamped to the range
      {R"({"zoom_level": 0})", 0.5},
      {R"({"zoom_level": "1.5"})", std::nullopt},
      {R"({"zoom": 1.5})", std::nullopt},
      {R"([1.5])", std::nullopt},
      {R"({"zoom_level": 1.5)", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_zoom_file(c.text), c.level) << c.text;
}

}  // namespace
}  // namespace shell
