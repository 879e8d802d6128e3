// The web view's context menu (ICoreWebView2_11's ContextMenuRequested): "Open link in new
// window" is replaced by an item that follows the link as a plain click would (through the
// navigation hook), the developer tools' item exists only in developer builds, and the items
// that save are left to the download rule (downloads.cpp): the user's right click is the input
// a save spends. Which item goes where: context_menu_policy.h.
#include "../src/context_menu_policy.h"
#include "../src/window_url.h"
#include "newer_interface.h"
#include "user_activation.h"
#include "webview2_window.h"
#include "win32/utf16.h"

namespace shell::win32 {
namespace {

#ifdef NDEBUG
constexpr bool developer_build = false;
#else
constexpr bool developer_build = true;
#endif

MenuItem menu_item_named(std::wstring_view name) {
  if (name == L"openLinkInNewWindow") return MenuItem::open_link_in_new_window;
  if (name == L"inspectElement") return MenuItem::inspect_element;
  return MenuItem::other;
}

std::wstring name_of(ICoreWebView2ContextMenuItem* item) {
  LPWSTR raw = nullptr;
  return SUCCEEDED(item->get_Name(&raw)) ? take_co_string(raw) : std::wstring();
}

}  // namespace

bool WebView2Window::developer_tools_enabled() { return developer_build; }

void WebView2Window::connect_context_menu() {
  auto view11 = newer_interface<ICoreWebView2_11>(
      view_.get(), IID_ICoreWebView2_11, "ICoreWebView2_11",
      "the engine's own context menu: \"Open link in new window\" sends the link outside");
  if (!view11) return;
  EventRegistrationToken token{};
  view11->add_ContextMenuRequested(
      make_handler<ICoreWebView2ContextMenuRequestedEventHandler>(
          IID_ICoreWebView2ContextMenuRequestedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2ContextMenuRequestedEventArgs* args) {
            return on_context_menu(args);
          })
          .get(),
      &token);
}

HRESULT WebView2Window::on_context_menu(ICoreWebView2ContextMenuRequestedEventArgs* args) {
  // IDL: raised "when a context menu is requested by the user": the user's own input.
  user_activation().note_input(UserActivation::Clock::now());
  std::string link;
  ComPtr<ICoreWebView2ContextMenuTarget> target;
  if (SUCCEEDED(args->get_ContextMenuTarget(target.put())) && target) {
    BOOL has_link = FALSE;
    LPWSTR raw = nullptr;
    if (SUCCEEDED(target->get_HasLinkUri(&has_link)) && has_link &&
        SUCCEEDED(target->get_LinkUri(&raw))) {
      link = to_utf8(take_co_string(raw));
    }
  }
  ComPtr<ICoreWebView2ContextMenuItemCollection> items;
  if (SUCCEEDED(args->get_MenuItems(items.put())) && items) edit_context_menu(items.get(), link);
  return S_OK;  // Handled stays FALSE: the engine shows the edited menu
}

void WebView2Window::edit_context_menu(ICoreWebView2ContextMenuItemCollection* items,
                                       const std::string& link) {
  UINT32 count = 0;
  if (FAILED(items->get_Count(&count))) return;
  for (UINT32 i = count; i-- > 0;) {
    ComPtr<ICoreWebView2ContextMenuItem> item;
    if (FAILED(items->GetValueAtIndex(i, item.put())) || !item) continue;
    ComPtr<ICoreWebView2ContextMenuItemCollection> children;
    COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind{};
    if (SUCCEEDED(item->get_Kind(&kind)) && kind == COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SUBMENU &&
        SUCCEEDED(item->get_Children(children.put())) && children) {
      edit_context_menu(children.get(), link);
      continue;
    }
    switch (fate_of_menu_item(menu_item_named(name_of(item.get())), developer_build)) {
      case MenuItemFate::keep:
        break;
      case MenuItemFate::remove:
        items->RemoveValueAtIndex(i);
        break;
      case MenuItemFate::follow_link_like_a_click: {
        items->RemoveValueAtIndex(i);
        if (link.empty()) break;
        if (auto follow = link_item(link)) items->InsertValueAtIndex(i, follow.get());
        break;
      }
    }
  }
}

ComPtr<ICoreWebView2ContextMenuItem> WebView2Window::link_item(const std::string& link) {
  auto environment9 = newer_interface<ICoreWebView2Environment9>(
      environment_.get(), IID_ICoreWebView2Environment9, "ICoreWebView2Environment9",
      "the context menu has no item that follows a link in the window");
  if (!environment9) return nullptr;
  ComPtr<ICoreWebView2ContextMenuItem> item;
  if (FAILED(environment9->CreateContextMenuItem(L"Open Link in New Window", nullptr,
                                                 COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_COMMAND,
                                                 item.put())) ||
      !item) {
    return nullptr;
  }
  std::weak_ptr<WebView2Window> weak = weak_from_this();
  EventRegistrationToken token{};
  item->add_CustomItemSelected(
      make_handler<ICoreWebView2CustomItemSelectedEventHandler>(
          IID_ICoreWebView2CustomItemSelectedEventHandler,
          [weak, link](ICoreWebView2ContextMenuItem*, IUnknown*) -> HRESULT {
            auto self = weak.lock();
            if (!self || !self->alive()) return S_OK;
            // As a plain click: the hook lets an allowed link load here and hands a refused web
            // link to the default handler.
            if (Result<Url> url = resolve_window_url(link)) (void)self->navigate(url.value());
            return S_OK;
          })
          .get(),
      &token);
  return item;
}

}  // namespace shell::win32
