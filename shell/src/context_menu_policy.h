// What the window does with the engine's context-menu items.
#pragma once

namespace shell {

enum class MenuItem { open_link_in_new_window, inspect_element, other };

enum class MenuItemFate {
  keep,
  // Replaced by an item that follows the link as a plain click would: the navigation hook
  // decides (an allowed link opens in the window, a refused web link in the default handler).
  follow_link_like_a_click,
  remove,
};

// The window never opens a second window of its own, and the developer tools exist only in
// builds made for developing (`developer_build`).
MenuItemFate fate_of_menu_item(MenuItem item, bool developer_build);

}  // namespace shell
