// What the window does with the engine's context-menu items.
#pragma once

#include <string_view>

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

// Whether the window's "Open Link in New Window" is offered for a link: web pages only. A
// javascript: link of any frame, loaded in the window, would run in the window's page.
bool link_followable_in_window(std::string_view link);

}  // namespace shell
