// Permission requests of the simulated engine (PermissionRequested, with the arguments of
// ICoreWebView2PermissionRequestedEventArgs3).
//   {"do": "permission", "kind": "notifications", "uri": "https://host/", "user": true}
// IDL, add_PermissionRequested: "If a deferral is taken on the event args, the scripts are
// blocked until the deferral is completed": the answer is read then.
#include "fake_features.h"

namespace fake {
namespace {

COREWEBVIEW2_PERMISSION_KIND kind_named(const std::string& name) {
  if (name == "notifications") return COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS;
  if (name == "geolocation") return COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION;
  if (name == "camera") return COREWEBVIEW2_PERMISSION_KIND_CAMERA;
  if (name == "microphone") return COREWEBVIEW2_PERMISSION_KIND_MICROPHONE;
  if (name == "clipboard_read") return COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ;
  if (name == "other_sensors") return COREWEBVIEW2_PERMISSION_KIND_OTHER_SENSORS;
  if (name == "window_management") return COREWEBVIEW2_PERMISSION_KIND_WINDOW_MANAGEMENT;
  return COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
}

class Args final : public WithDeferral<Object<ICoreWebView2PermissionRequestedEventArgs3Stub,
                                              IID_ICoreWebView2PermissionRequestedEventArgs,
                                              IID_ICoreWebView2PermissionRequestedEventArgs2,
                                              IID_ICoreWebView2PermissionRequestedEventArgs3>> {
 public:
  Args(std::string uri, COREWEBVIEW2_PERMISSION_KIND kind, bool user)
      : uri_(std::move(uri)), kind_(kind), user_(user) {}
  // IDL: "The origin of the web content that requests the permission."
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override {
    *v = co_string(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* v) override {
    *v = kind_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* v) override {
    *v = user_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_PERMISSION_STATE* v) override {
    *v = state_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE v) override {
    state_ = v;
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
  // IDL, SavesInProfile: "The default value is TRUE."
  HRESULT STDMETHODCALLTYPE get_SavesInProfile(BOOL* v) override {
    *v = saves_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_SavesInProfile(BOOL v) override {
    saves_ = v;
    return S_OK;
  }
  COREWEBVIEW2_PERMISSION_STATE state() const { return state_; }
  bool saves() const { return saves_ != FALSE; }

 private:
  std::string uri_;
  COREWEBVIEW2_PERMISSION_KIND kind_;
  bool user_;
  COREWEBVIEW2_PERMISSION_STATE state_ = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
  BOOL handled_ = FALSE;
  BOOL saves_ = TRUE;
};

const char* state_name(COREWEBVIEW2_PERMISSION_STATE s) {
  switch (s) {
    case COREWEBVIEW2_PERMISSION_STATE_ALLOW:
      return "allow";
    case COREWEBVIEW2_PERMISSION_STATE_DENY:
      return "deny";
    default:
      return "default";
  }
}

}  // namespace

void raise_permission_request(ICoreWebView2* view, PermissionEvent& event, const json& step) {
  const std::string uri = step.value("uri", "");
  const std::string kind = step.value("kind", "notifications");
  auto* args = new Args(uri, kind_named(kind), step.value("user", true));
  const std::size_t asked = event.raise(view, args);
  args->then([args, uri, kind, asked] {
    record(json{{"event", "permission_requested"},
                {"uri", uri},
                {"kind", kind},
                {"asked", asked},
                {"state", state_name(args->state())},
                {"saves_in_profile", args->saves()}});
    args->Release();
  });
}

}  // namespace fake
