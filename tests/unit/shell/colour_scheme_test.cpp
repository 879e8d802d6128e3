#include "colour_scheme.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(ColourScheme, PortalValues) {
  EXPECT_EQ(prefers_dark_from_portal(0), std::nullopt);  // no preference: the theme decides
  EXPECT_EQ(prefers_dark_from_portal(1), true);
  EXPECT_EQ(prefers_dark_from_portal(2), false);
  EXPECT_EQ(prefers_dark_from_portal(3), std::nullopt);
}

}  // namespace
}  // namespace shell
