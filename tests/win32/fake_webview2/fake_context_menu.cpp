// Context menus of the simulated engine (ICoreWebView2_11's ContextMenuRequested, the menu items,
// ICoreWebView2Environment9's CreateContextMenuItem).
//   {"do": "context_menu", "items": ["back", "openLinkInNewWindow", "saveLinkAs", ...],
//    "link": "https://...", "main_frame": true, "select": "openLinkInNewWindow"}
// IDL, Handled: "If after the event handler or deferral completes `Handled` is set to FALSE then
// WebView will display a context menu based on the contents of the `MenuItems` property": the
// menu shown is recorded, then the user picks `select` (by name, or by label for the client's own
// items): a custom item raises its CustomItemSelected ("raised when the user selects this
// ContextMenuItem"); "saveLinkAs" saves the link as a download that no navigation led to.
#include <vector>

#include "fake_features.h"

namespace fake {
namespace {

// Shared by engine items and the client's own, and not restarted for a new menu: if a menu's three
// items take 1, 2 and 3, a custom item created next gets 4.
INT32 g_next_command = 1;

// One class serves both the engine's items and the client's. The name tells them apart: "custom"
// unlocks the two setters below and makes the pick raise the item's event.
class Item final
    : public Object<ICoreWebView2ContextMenuItemStub, IID_ICoreWebView2ContextMenuItem> {
 public:
  Item(std::string name, std::string label, COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind)
      : name_(std::move(name)), label_(std::move(label)), kind_(kind), id_(g_next_command++) {}
  // The string is a fresh copy in COM task memory, which the caller frees with CoTaskMemFree.
  HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* v) override {
    *v = co_string(name_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Label(LPWSTR* v) override {
    *v = co_string(label_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CommandId(INT32* v) override {
    *v = id_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND* v) override {
    *v = kind_;
    return S_OK;
  }
  // Items other than "inspectElement" give an empty string here, not null.
  HRESULT STDMETHODCALLTYPE get_ShortcutKeyDescription(LPWSTR* v) override {
    *v = co_string(name_ == "inspectElement" ? "Ctrl+Shift+I" : "");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Icon(IStream** v) override {
    *v = nullptr;
    return S_OK;
  }
  // IDL, IsEnabled and IsChecked: "Must only be used in the case of a custom context menu item."
  HRESULT STDMETHODCALLTYPE get_IsEnabled(BOOL* v) override {
    *v = enabled_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsEnabled(BOOL v) override {
    // An engine item refuses the change and keeps its state, so a client that tries to disable
    // "back" gets an error.
    if (name_ != "custom") return E_INVALIDARG;
    enabled_ = v;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsChecked(BOOL* v) override {
    *v = checked_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsChecked(BOOL v) override {
    if (name_ != "custom") return E_INVALIDARG;
    checked_ = v;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Children(ICoreWebView2ContextMenuItemCollection** v) override {
    *v = nullptr;  // IDL: "If the kind is not submenu, will return null."
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_CustomItemSelected(ICoreWebView2CustomItemSelectedEventHandler* h,
                                                   EventRegistrationToken* t) override {
    return selected_.add(h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_CustomItemSelected(EventRegistrationToken t) override {
    return selected_.remove(t);
  }
  const std::string& name() const { return name_; }
  const std::string& label() const { return label_; }
  // Plays the user's click: the handlers get this item as sender and no arguments. The null is
  // cast so that it has the handler's parameter type, IUnknown*.
  std::size_t select() {
    return selected_.raise(static_cast<ICoreWebView2ContextMenuItem*>(this),
                           static_cast<IUnknown*>(nullptr));
  }

 private:
  std::string name_, label_;
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind_;
  INT32 id_;
  BOOL enabled_ = TRUE;
  BOOL checked_ = FALSE;
  Event<ICoreWebView2CustomItemSelectedEventHandler> selected_;
};

// The menu's items in display order. The client edits this same object during the event, so what
// it removes or inserts shows up in the recorded menu. Each entry holds one reference, dropped on
// removal or in the destructor.
class Collection final : public Object<ICoreWebView2ContextMenuItemCollectionStub,
                                       IID_ICoreWebView2ContextMenuItemCollection> {
 public:
  ~Collection() override {
    for (auto* i : items_) i->Release();
  }
  // Takes over the caller's reference without an AddRef, which suits an item fresh from new.
  // InsertValueAtIndex is different: its caller keeps its own reference.
  void add(ICoreWebView2ContextMenuItem* item) { items_.push_back(item); }
  HRESULT STDMETHODCALLTYPE get_Count(UINT32* v) override {
    *v = static_cast<UINT32>(items_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 i, ICoreWebView2ContextMenuItem** v) override {
    if (i >= items_.size()) return E_INVALIDARG;
    // The caller gets a reference of its own, so the item outlives a later RemoveValueAtIndex.
    items_[i]->AddRef();
    *v = items_[i];
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveValueAtIndex(UINT32 i) override {
    if (i >= items_.size()) return E_INVALIDARG;
    // Drops only the collection's reference; a client still holding the item can insert it again
    // elsewhere.
    items_[i]->Release();
    items_.erase(items_.begin() + i);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE InsertValueAtIndex(UINT32 i, ICoreWebView2ContextMenuItem* v) override {
    // An index equal to the count is valid and appends: with three items, 3 adds at the end and 4
    // is refused.
    if (v == nullptr || i > items_.size()) return E_INVALIDARG;
    v->AddRef();
    items_.insert(items_.begin() + i, v);
    return S_OK;
  }
  const std::vector<ICoreWebView2ContextMenuItem*>& items() const { return items_; }

 private:
  std::vector<ICoreWebView2ContextMenuItem*> items_;
};

// What was clicked, fixed at construction: a page, with a link if the step names one. The frame's
// URI is the page's own, whatever main_frame says.
class Target final
    : public Object<ICoreWebView2ContextMenuTargetStub, IID_ICoreWebView2ContextMenuTarget> {
 public:
  Target(std::string page, std::string link, bool main_frame)
      : page_(std::move(page)), link_(std::move(link)), main_frame_(main_frame) {}
  HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND* v) override {
    *v = COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND_PAGE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsEditable(BOOL* v) override {
    *v = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsRequestedForMainFrame(BOOL* v) override {
    *v = main_frame_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_PageUri(LPWSTR* v) override {
    *v = co_string(page_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_FrameUri(LPWSTR* v) override {
    *v = co_string(page_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HasLinkUri(BOOL* v) override {
    *v = !link_.empty();
    return S_OK;
  }
  // Without a link this is null rather than an empty string, in step with HasLinkUri being FALSE.
  HRESULT STDMETHODCALLTYPE get_LinkUri(LPWSTR* v) override {
    *v = link_.empty() ? nullptr : co_string(link_);
    return S_OK;
  }
  // A link without text, no media, no selection: IDL, each value is "null otherwise".
  HRESULT STDMETHODCALLTYPE get_HasLinkText(BOOL* v) override {
    *v = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_LinkText(LPWSTR* v) override {
    *v = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HasSourceUri(BOOL* v) override {
    *v = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_SourceUri(LPWSTR* v) override {
    *v = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HasSelection(BOOL* v) override {
    *v = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_SelectionText(LPWSTR* v) override {
    *v = nullptr;
    return S_OK;
  }

 private:
  std::string page_, link_;
  bool main_frame_;
};

class Args final : public WithDeferral<Object<ICoreWebView2ContextMenuRequestedEventArgsStub,
                                              IID_ICoreWebView2ContextMenuRequestedEventArgs>> {
 public:
  // Takes references of its own, so the step can release its target as soon as the event is raised
  // and still use the items afterwards.
  Args(Collection* items, Target* target) : items_(items), target_(target) {
    items_->AddRef();
    target_->AddRef();
  }
  HRESULT STDMETHODCALLTYPE get_MenuItems(ICoreWebView2ContextMenuItemCollection** v) override {
    items_->AddRef();
    *v = items_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ContextMenuTarget(ICoreWebView2ContextMenuTarget** v) override {
    target_->AddRef();
    *v = target_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Location(POINT* v) override {
    *v = POINT{200, 150};
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_SelectedCommandId(INT32* v) override {
    *v = selected_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_SelectedCommandId(INT32 v) override {
    selected_ = v;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* v) override {
    *v = handled_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL v) override {
    handled_ = v;
    return S_OK;
  }
  bool handled() const { return handled_ != FALSE; }

 private:
  // Private, so that an Args ends through Release and not through a direct delete.
  ~Args() override {
    items_->Release();
    target_->Release();
  }
  Collection* items_;
  Target* target_;
  // Matches no item, as command ids start at 1.
  INT32 selected_ = -1;
  BOOL handled_ = FALSE;
};

// The engine's English labels for the names the tests use.
std::string label_of(const std::string& name) {
  if (name == "openLinkInNewWindow") return "Open link in new window";
  if (name == "saveLinkAs") return "Save link as";
  if (name == "inspectElement") return "Inspect";
  if (name == "copyLinkLocation") return "Copy link";
  // Any other name is its own label, so "back" shows as "back".
  return name;
}

// Initialising this constant registers the step at program start. The step builds the menu, lets
// the client's handlers change it, and then, in the continuation, records the result and plays the
// user's pick.
const bool registered = register_step("context_menu", [](const json& step, const Current& now) {
  // A view without these events skips the step and records nothing.
  auto* events = dynamic_cast<PageFeatureEvents*>(now.view);
  if (events == nullptr) return;
  auto* items = new Collection();
  for (const auto& name : step.value("items", std::vector<std::string>{})) {
    items->add(new Item(name, label_of(name), COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_COMMAND));
  }
  LPWSTR page = nullptr;
  now.view->get_Source(&page);
  const std::string page_uri = page != nullptr ? to_utf8(page) : "";
  ::CoTaskMemFree(page);
  const std::string link = step.value("link", "");
  auto* target = new Target(page_uri, link, step.value("main_frame", true));
  auto* args = new Args(items, target);
  // The handlers run before the continuation is attached, so it sees their edits and the Handled
  // value.
  const std::size_t asked = events->context_menu.raise(now.view, args);
  ICoreWebView2* view = now.view;
  // The continuation may run after this step has returned, if the client took a deferral, so it
  // needs its own hold on the view. For the same reason the select text is captured by value.
  view->AddRef();
  args->then([args, items, view, link, asked, select = step.value("select", "")] {
    json shown = json::array();
    Item* chosen = nullptr;
    for (auto* i : items->items()) {
      // Relies on every entry being an Item, made either by this step or by new_custom_menu_item.
      auto* item = static_cast<Item*>(i);
      shown.push_back(json{{"name", item->name()}, {"label", item->label()}});
      // There is no break, so if two entries match, the last one is chosen.
      if (!select.empty() && (item->name() == select || item->label() == select)) chosen = item;
    }
    // Written even when the client handled the event; "handled" tells whether the engine's menu
    // would appear.
    record(json{{"event", "context_menu_shown"},
                {"asked", asked},
                {"handled", args->handled()},
                {"items", shown}});
    if (!select.empty() && !args->handled()) {
      // Recorded also when nothing matches, with "found" false, so a test can tell that the client
      // removed the item.
      record(json{{"event", "context_menu_selected"},
                  {"select", select},
                  {"found", chosen != nullptr},
                  {"custom", chosen != nullptr && chosen->name() == "custom"}});
      if (chosen != nullptr && chosen->name() == "custom") {
        chosen->select();
      } else if (chosen != nullptr && chosen->name() == "saveLinkAs") {
        // Uses the step's link and a fixed suggested name. Other engine items are only recorded
        // when picked.
        start_download(view, link, json{{"suggested", "saved-link.bin"}});
      }
    }
    args->Release();
    items->Release();
    view->Release();
  });
  // The continuation doesn't need the target, and args keeps it alive for the client.
  target->Release();
});

}  // namespace

// Makes the client's own items. The caller owns the one reference returned, and inserting the item
// in a menu adds another. A null label becomes an empty one.
ICoreWebView2ContextMenuItem* new_custom_menu_item(LPCWSTR label,
                                                   COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind) {
  // IDL, ContextMenuItem.Name: "custom menu items will be "custom"".
  const std::string text = to_utf8(label != nullptr ? label : L"");
  record(json{{"event", "custom_menu_item_created"}, {"label", text}});
  return new Item("custom", text, kind);
}

}  // namespace fake
