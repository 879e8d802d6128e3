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

}  // namespace
}  // namespace shell
