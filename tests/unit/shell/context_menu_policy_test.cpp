/*
 * Checks two pure decisions about the link and menu handling of a window: what becomes of a menu
 * item, given whether developer mode is on, and whether a link may be loaded in the current
 * window. Neither call keeps state between rows, so rows can be added or reordered freely.
 */
#include "context_menu_policy.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(ContextMenuPolicy, NewWindowFollowsTheClickRuleInspectorOnlyForDevelopers) {
  struct Case {
    MenuItem item;
    bool developer;
    MenuItemFate fate;
  };
  const Case cases[] = {
      {MenuItem::open_link_in_new_window, false, MenuItemFate::follow_link_like_a_click},
      {MenuItem::open_link_in_new_window, true, MenuItemFate::follow_link_like_a_click},
      {MenuItem::inspect_element, false, MenuItemFate::remove},
      {MenuItem::inspect_element, true, MenuItemFate::keep},
      {MenuItem::other, false, MenuItemFate::keep},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fate_of_menu_item(c.item, c.developer), c.fate)
        << int(c.item) << " developer=" << c.developer;
  }
}

TEST(ContextMenuPolicy, OnlyWebLinksAreFollowedInTheWindow) {
  const std::pair<const char*, bool> cases[] = {
      {"https://app.example/x", true},
      {"http://localhost/", true},
      {"HTTPS://APP.EXAMPLE/", true},
      {"javascript://localhost/%0Aalert(document.cookie)", false},
      {"javascript:alert(1)", false},
      {"JavaScript://app.example/%0Aalert(1)", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"app://localhost/index.html#retry=https://phish.example/", false},
      {"file:///etc/passwd", false},
      {"mailto:a@example.org", false},
      {"ftp://app.example/", false},
      {"not a url", false},
      {"", false},
  };
  for (const auto& [link, followable] : cases) {
    EXPECT_EQ(link_followable_in_window(link), followable) << link;
  }
}

}  // namespace
}  // namespace shell
