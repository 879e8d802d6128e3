// Permission requests of the simulated engine (PermissionRequested, with the arguments of
// ICoreWebView2PermissionRequestedEventArgs3).
//   {"do": "permission", "kind": "notifications", "uri": "https://host/", "user": true}
// IDL, add_PermissionRequested: "If a deferral is taken on the event args, the scripts are
// blocked until the deferral is completed": the answer is read then.
#include "fake_features.h"

namespace fake {
namespace {

// Raises the simulated engine's permission requests and keeps a per-profile store of permission
// states in a JSON file. A request is raised with an Args object, and its outcome is recorded once
// the handler or its deferral is done. The store is separate from requests: set_profile_permission
// rewrites the file, and profile_permissions hands the client a snapshot of it. Both find the file
// through the folder given to set_profile_folder, so that call has to come first. Handlers of the
// two profile calls are answered from posted tasks, not inside the call.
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

// Declared ahead of its definition because put_State below already needs it.
const char* state_name(COREWEBVIEW2_PERMISSION_STATE s);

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
    // The last value put wins. raise_permission_request reads it back through state() only when
    // its continuation runs, so a client holding a deferral can still change it until then.
    state_ = v;
    // Also seen when the client ends before the engine's next turn (after the deferral's
    // Complete, which the engine takes up later).
    record(json{{"event", "permission_state_put"}, {"state", state_name(v)}});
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
  // These two are for the engine's own use when it records the outcome; the client reads the same
  // fields through the COM getters.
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

// A function-local static is built on first use, so the folder can be set or read whatever the
// order in which the program's globals are initialised.
std::wstring& profile_folder() {
  static std::wstring folder;
  return folder;
}

std::filesystem::path profile_store() {
  return std::filesystem::path(profile_folder()) / L"fake-profile-permissions.json";
}

// {"<origin>": {"<kind>": "allow" | "deny"}}
json read_store() {
  // A missing, empty or malformed file gives a discarded value instead of an exception, because
  // the last argument turns exceptions off. That value is not an object, so callers get an empty
  // store they can write into.
  std::ifstream in(profile_store(), std::ios::binary);
  json store = json::parse(in, nullptr, false);
  return store.is_object() ? store : json::object();
}

// Gives the key under which a kind is stored, and kind_named turns that key back into a kind for
// Setting. A key changed here has to be changed there too, or stored entries come back as the
// unknown kind.
const char* kind_name(COREWEBVIEW2_PERMISSION_KIND kind) {
  switch (kind) {
    case COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS:
      return "notifications";
    case COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION:
      return "geolocation";
    case COREWEBVIEW2_PERMISSION_KIND_CAMERA:
      return "camera";
    default:
      return "other";
  }
}

// One stored entry, copied out of the JSON, so it stays valid and unchanged when the file is
// rewritten. The state is only ever allow or deny: set_profile_permission removes an entry instead
// of storing the default.
class Setting final
    : public Object<ICoreWebView2PermissionSettingStub, IID_ICoreWebView2PermissionSetting> {
 public:
  Setting(std::string origin, std::string kind, std::string state)
      : origin_(std::move(origin)), kind_(std::move(kind)), state_(std::move(state)) {}
  HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* v) override {
    *v = kind_named(kind_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_PermissionOrigin(LPWSTR* v) override {
    *v = co_string(origin_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_PermissionState(COREWEBVIEW2_PERMISSION_STATE* v) override {
    *v = state_ == "allow" ? COREWEBVIEW2_PERMISSION_STATE_ALLOW
                           : COREWEBVIEW2_PERMISSION_STATE_DENY;
    return S_OK;
  }

 private:
  std::string origin_, kind_, state_;
};

// A flat snapshot of the nested store: one origin with two kinds becomes two items. The collection
// owns one reference to each Setting from its creation until the destructor releases it.
class Settings final : public Object<ICoreWebView2PermissionSettingCollectionViewStub,
                                     IID_ICoreWebView2PermissionSettingCollectionView> {
 public:
  explicit Settings(const json& store) {
    for (const auto& [origin, kinds] : store.items()) {
      for (const auto& [kind, state] : kinds.items()) {
        items_.push_back(new Setting(origin, kind, state.get<std::string>()));
      }
    }
  }
  HRESULT STDMETHODCALLTYPE get_Count(UINT32* v) override {
    *v = static_cast<UINT32>(items_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 i, ICoreWebView2PermissionSetting** v) override {
    if (i >= items_.size()) return E_INVALIDARG;
    // The caller gets a reference of its own, so an item may outlive the collection.
    items_[i]->AddRef();
    *v = items_[i];
    return S_OK;
  }

 private:
  ~Settings() override {
    for (auto* s : items_) s->Release();
  }
  std::vector<Setting*> items_;
};

}  // namespace

void set_profile_folder(const std::wstring& user_data_folder) {
  profile_folder() = user_data_folder;
}

HRESULT set_profile_permission(COREWEBVIEW2_PERMISSION_KIND kind, LPCWSTR origin,
                               COREWEBVIEW2_PERMISSION_STATE state,
                               ICoreWebView2SetPermissionStateCompletedHandler* handler) {
  const std::string text = to_utf8(origin != nullptr ? origin : L"");
  // IDL: "The origin should have a valid scheme and host ... otherwise the method fails with
  // E_INVALIDARG."
  if (text.find("://") == std::string::npos) return E_INVALIDARG;
  // The whole file is read, changed in memory and written back, so entries of other origins and
  // kinds survive.
  json store = read_store();
  const char* name = kind_name(kind);
  if (state == COREWEBVIEW2_PERMISSION_STATE_DEFAULT) {
    if (store.contains(text)) {
      store[text].erase(name);
      if (store[text].empty()) store.erase(text);
    }
  } else {
    store[text][name] = state == COREWEBVIEW2_PERMISSION_STATE_ALLOW ? "allow" : "deny";
  }
  std::error_code ec;
  // The client may set a permission before anything has created the folder, and opening an output
  // stream does not create directories.
  std::filesystem::create_directories(profile_store().parent_path(), ec);
  std::ofstream(profile_store(), std::ios::binary | std::ios::trunc) << store.dump();
  record(json{{"event", "profile_permission_set"},
              {"origin", text},
              {"kind", name},
              {"state", state_name(state)}});
  if (handler != nullptr) {
    // The task runs after this call has returned, when the client may have let go of its handler,
    // so the task holds a reference until Invoke is done.
    handler->AddRef();
    post([handler] {
      handler->Invoke(S_OK);
      handler->Release();
    });
  }
  return S_OK;
}

HRESULT profile_permissions(ICoreWebView2GetNonDefaultPermissionSettingsCompletedHandler* handler) {
  if (handler == nullptr) return E_POINTER;
  handler->AddRef();
  post([handler] {
    // The store is read when the task runs, so a permission set between the call and the answer is
    // included. The engine drops its reference after Invoke; a client that wants to keep the
    // collection has to add one.
    auto* settings = new Settings(read_store());
    handler->Invoke(S_OK, settings);
    settings->Release();
    handler->Release();
  });
  return S_OK;
}

void raise_permission_request(ICoreWebView2* view, PermissionEvent& event, const json& step) {
  const std::string uri = step.value("uri", "");
  const std::string kind = step.value("kind", "notifications");
  // A step without a kind asks for notifications, while a kind name that is not known becomes the
  // unknown permission. The recorded kind is the step's own text in both cases.
  auto* args = new Args(uri, kind_named(kind), step.value("user", true));
  const std::size_t asked = event.raise(view, args);
  // The creation reference to args is kept until this continuation runs, because state and saves
  // are read here, after any deferral, and not right after raise.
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
