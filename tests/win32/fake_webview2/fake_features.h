// The newer interfaces' events of the simulated engine for the page features that follow the
// Linux client (downloads, sign-in requests, permissions, keys and zoom, context menu, page full
// screen). Each is a template over the chain's base (newer_interfaces.h); its state sits in a
// plain base that the feature's steps reach with dynamic_cast. The steps are in the
// fake_<feature>.cpp files; each cites the WebView2.idl line that its behaviour follows.
#pragma once

#include <string>

#include "fake_engine.h"
#include "webview2_feature_stubs.h"

namespace fake {

struct PageFeatureEvents {
  virtual ~PageFeatureEvents() = default;
  Event<ICoreWebView2DownloadStartingEventHandler> download_starting;
  Event<ICoreWebView2BasicAuthenticationRequestedEventHandler> basic_authentication;
  Event<ICoreWebView2ContextMenuRequestedEventHandler> context_menu;
  Event<ICoreWebView2ContainsFullScreenElementChangedEventHandler> fullscreen_changed;
  BOOL contains_fullscreen = FALSE;
  Event<ICoreWebView2ScriptDialogOpeningEventHandler> script_dialog_opening;
  // IDL, AreDefaultScriptDialogsEnabled: "The default value is `TRUE`", and it "is used when
  // loading a new HTML document": the setting as last put, and what the shown document has.
  BOOL default_script_dialogs = TRUE;
  bool document_default_dialogs = true;
};

#define FAKE_FEATURE_EVENT(Name, Handler, member)                                        \
  HRESULT STDMETHODCALLTYPE add_##Name(Handler* h, EventRegistrationToken* t) override { \
    record(json{{"event", "subscribe"}, {"name", #Name}});                               \
    return member.add(h, t);                                                             \
  }                                                                                      \
  HRESULT STDMETHODCALLTYPE remove_##Name(EventRegistrationToken t) override {           \
    return member.remove(t);                                                             \
  }

// On the web view: ICoreWebView2 (ContainsFullScreenElementChanged, ScriptDialogOpening,
// CallDevToolsProtocolMethod, history), _4 (DownloadStarting), _10 (BasicAuthenticationRequested),
// _11 (ContextMenuRequested), _16 (ShowPrintUI).
template <class Base>
class PageFeatures : public Base, public PageFeatureEvents {
 public:
  FAKE_FEATURE_EVENT(DownloadStarting, ICoreWebView2DownloadStartingEventHandler, download_starting)
  FAKE_FEATURE_EVENT(BasicAuthenticationRequested,
                     ICoreWebView2BasicAuthenticationRequestedEventHandler, basic_authentication)
  FAKE_FEATURE_EVENT(ContextMenuRequested, ICoreWebView2ContextMenuRequestedEventHandler,
                     context_menu)
  FAKE_FEATURE_EVENT(ContainsFullScreenElementChanged,
                     ICoreWebView2ContainsFullScreenElementChangedEventHandler, fullscreen_changed)
  FAKE_FEATURE_EVENT(ScriptDialogOpening, ICoreWebView2ScriptDialogOpeningEventHandler,
                     script_dialog_opening)
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* v) override {
    if (v == nullptr) return E_POINTER;
    *v = contains_fullscreen;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(
      LPCWSTR method, LPCWSTR params,
      ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) override {
    record(json{{"event", "devtools_method"},
                {"method", to_utf8(method != nullptr ? method : L"")},
                {"params", to_utf8(params != nullptr ? params : L"")}});
    if (handler != nullptr) {
      handler->AddRef();
      post([handler] {
        handler->Invoke(S_OK, L"{}");
        handler->Release();
      });
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ShowPrintUI(COREWEBVIEW2_PRINT_DIALOG_KIND kind) override {
    record(json{{"event", "show_print_ui"}, {"kind", int(kind)}});
    return S_OK;
  }
  // A page with history both ways, so that the keys can be seen to act.
  HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* v) override {
    *v = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* v) override {
    *v = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GoBack() override {
    record(json{{"event", "go_back"}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GoForward() override {
    record(json{{"event", "go_forward"}});
    return S_OK;
  }
};

struct KeyEvents {
  virtual ~KeyEvents() = default;
  Event<ICoreWebView2AcceleratorKeyPressedEventHandler> accelerator_key;
  double zoom_factor = 1.0;
};

// On the controller: AcceleratorKeyPressed and ZoomFactor (the base interface).
template <class Base>
class ControllerFeatures : public Base, public KeyEvents {
 public:
  FAKE_FEATURE_EVENT(AcceleratorKeyPressed, ICoreWebView2AcceleratorKeyPressedEventHandler,
                     accelerator_key)
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* v) override {
    *v = zoom_factor;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double v) override {
    zoom_factor = v;
    record(json{{"event", "zoom_factor"}, {"value", v}});
    return S_OK;
  }
};

// On the environment: ICoreWebView2Environment9's CreateContextMenuItem (fake_context_menu.cpp).
ICoreWebView2ContextMenuItem* new_custom_menu_item(LPCWSTR label,
                                                   COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind);

template <class Base>
class EnvironmentFeatures : public Base {
 public:
  HRESULT STDMETHODCALLTYPE CreateContextMenuItem(LPCWSTR label, IStream*,
                                                  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind,
                                                  ICoreWebView2ContextMenuItem** item) override {
    if (item == nullptr) return E_POINTER;
    *item = new_custom_menu_item(label, kind);
    return S_OK;
  }
};

// On the profile: ICoreWebView2Profile4's permission settings (fake_permissions.cpp). IDL: the
// change "persists across sessions until it is changed by another call to
// `SetPermissionState`"; setting DEFAULT "will erase any state saved in the profile". The
// store is a file in the user-data folder, as the runtime's profile is.
void set_profile_folder(const std::wstring& user_data_folder);
HRESULT set_profile_permission(COREWEBVIEW2_PERMISSION_KIND kind, LPCWSTR origin,
                               COREWEBVIEW2_PERMISSION_STATE state,
                               ICoreWebView2SetPermissionStateCompletedHandler* handler);
HRESULT profile_permissions(ICoreWebView2GetNonDefaultPermissionSettingsCompletedHandler* handler);

template <class Base>
class ProfileFeatures : public Base {
 public:
  HRESULT STDMETHODCALLTYPE SetPermissionState(
      COREWEBVIEW2_PERMISSION_KIND kind, LPCWSTR origin, COREWEBVIEW2_PERMISSION_STATE state,
      ICoreWebView2SetPermissionStateCompletedHandler* handler) override {
    return set_profile_permission(kind, origin, state, handler);
  }
  HRESULT STDMETHODCALLTYPE GetNonDefaultPermissionSettings(
      ICoreWebView2GetNonDefaultPermissionSettingsCompletedHandler* handler) override {
    return profile_permissions(handler);
  }
};

#undef FAKE_FEATURE_EVENT

// The main frame's navigation to `uri` whose response is a download (fake_webview2.cpp): its
// NavigationStarting as any navigation's, then `download` in place of the document, then its
// NavigationCompleted, unsuccessful (the document never commits) with OPERATION_CANCELED.
void navigation_to_download(ICoreWebView2* view, const std::string& uri, bool user,
                            std::function<void(std::function<void()> completed)> download);
// An iframe's navigation to `uri`: FrameNavigationStarting only.
void frame_navigation_of(ICoreWebView2* view, const std::string& uri);
// A permission request with the arguments of ICoreWebView2PermissionRequestedEventArgs3
// (fake_permissions.cpp), raised on the web view's PermissionRequested handlers:
// {"kind": "notifications", "uri": ..., "user": true}.
using PermissionEvent = Event<ICoreWebView2PermissionRequestedEventHandler>;
void raise_permission_request(ICoreWebView2* view, PermissionEvent& event, const json& step);
// Starts a download of `uri` as the engine does for a response it saves (fake_downloads.cpp);
// `step` says what the transfer does (bytes, failure). `started` runs once DownloadStarting has
// been answered.
void start_download(ICoreWebView2* view, const std::string& uri, const json& step,
                    std::function<void()> started = nullptr);

}  // namespace fake
