/*
 * Decides what becomes of each context-menu item and which links the window may follow, as two
 * functions without shared state.
 */
#include "context_menu_policy.h"

#include "shell/url.h"

namespace shell {

MenuItemFate fate_of_menu_item(MenuItem item, bool developer_build) {
  switch (item) {
    case MenuItem::open_link_in_new_window:
      return MenuItemFate::follow_link_like_a_click;
    case MenuItem::inspect_element:
      return developer_build ? MenuItemFate::keep : MenuItemFate::remove;
    case MenuItem::other:
      return MenuItemFate::keep;
  }
  // Reached only by a value outside the enumerators, which is kept like `other`.
  return MenuItemFate::keep;
}

bool link_followable_in_window(std::string_view link) {
  auto url = parse_url(link);
  // Text that does not parse as a URL is refused like any scheme other than http and https.
  if (!url) return false;
  const std::string_view scheme = scheme_of(*url);
  return scheme == "http" || scheme == "https";
}

}  // namespace shell
