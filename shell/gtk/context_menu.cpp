// The web view's context menu: "Open Link in New Window" follows the link as a plain click
// would (through the navigation hook), and no developer tools outside developer builds.
#include <memory>
#include <string>

#include "../src/context_menu_policy.h"
#include "../src/window_url.h"
#include "gtk_window.h"
#include "posix/gobject_ptr.h"

namespace shell::gtk {
namespace {

#ifdef NDEBUG
constexpr bool kDeveloperBuild = false;
#else
constexpr bool kDeveloperBuild = true;
#endif

// Translates WebKit's stock actions into the values fate_of_menu_item judges by. An action without
// a case of its own becomes `other`.
MenuItem menu_item_of(WebKitContextMenuItem* item) {
  switch (webkit_context_menu_item_get_stock_action(item)) {
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
      return MenuItem::open_link_in_new_window;
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
      return MenuItem::inspect_element;
    default:
      return MenuItem::other;
  }
}

using WeakWindow = std::weak_ptr<GtkWebWindow>;

// Runs when the replaced menu item is chosen. `data` holds a weak reference, so an open menu does
// not keep a closed window alive; if the window is gone or no longer alive, the choice does
// nothing.
void follow_link(GSimpleAction*, GVariant* parameter, gpointer data) {
  auto window = static_cast<WeakWindow*>(data)->lock();
  if (!window || !window->alive() || parameter == nullptr) return;
  // As a plain click: the hook lets an allowed link load here and hands a refused web link to
  // the default handler.
  if (Result<Url> url = resolve_window_url(g_variant_get_string(parameter, nullptr))) {
    (void)window->navigate(url.value());
  }
}

}  // namespace

void GtkWebWindow::connect_context_menu_signals() {
  g_signal_connect(view_, "context-menu",
                   as_callback(+[](WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                   WebKitHitTestResult* hit, gpointer self) -> gboolean {
                     static_cast<GtkWebWindow*>(self)->on_context_menu(menu, hit);
                     return FALSE;  // show the (edited) menu
                   }),
                   this);
}

// Edits the engine's menu in place before it is shown. `link` stays null unless the click hit a
// link.
void GtkWebWindow::on_context_menu(WebKitContextMenu* menu, WebKitHitTestResult* hit) {
  const char* link = webkit_hit_test_result_context_is_link(hit)
                         ? webkit_hit_test_result_get_link_uri(hit)
                         : nullptr;
  // The loop removes and inserts items, which changes the menu's own list; walking a copy keeps
  // `next` valid and never visits the inserted item.
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* i = items; i != nullptr; i = i->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(i->data);
    switch (fate_of_menu_item(menu_item_of(item), kDeveloperBuild)) {
      case MenuItemFate::keep:
        break;
      case MenuItemFate::remove:
        webkit_context_menu_remove(menu, item);
        break;
      case MenuItemFate::follow_link_like_a_click: {
        // The position is taken before the removal so the replacement lands in the same place:
        // with the item at 1 of three, removing it leaves two, and inserting at 1 puts the new one
        // between them.
        const int at = g_list_index(webkit_context_menu_get_items(menu), item);
        webkit_context_menu_remove(menu, item);
        // The engine's item is already gone here, so a link that cannot be followed in a window
        // leaves no entry at all.
        if (link == nullptr || at < 0 || !link_followable_in_window(link)) break;
        ObjectPtr<GSimpleAction> action(g_simple_action_new("follow-link", G_VARIANT_TYPE_STRING));
        // The connection owns the heap-allocated weak pointer; its destroy notify deletes it when
        // the action goes.
        g_signal_connect_data(
            action.get(), "activate", as_callback(&follow_link), new WeakWindow(weak_from_this()),
            +[](gpointer data, GClosure*) { delete static_cast<WeakWindow*>(data); },
            GConnectFlags(0));
        // The item holds its own reference to the action, and the variant its own copy of the
        // link, so both outlast this call.
        webkit_context_menu_insert(
            menu,
            webkit_context_menu_item_new_from_gaction(
                G_ACTION(action.get()), "Open Link in New Window", g_variant_new_string(link)),
            at);
        break;
      }
    }
  }
  g_list_free(items);
}

}  // namespace shell::gtk
