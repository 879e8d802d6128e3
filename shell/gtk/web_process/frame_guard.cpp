// Runs in every web process of the window (a WebKit web-process extension): a frame may show a
// script dialog (alert, confirm, prompt) or ask to print only when its document has the top
// frame's origin. The engine's own signals name no frame; here each frame's window object is
// met as it is made ("window-object-cleared", also for a fresh child frame's first use from a
// parent's script), before any script of the page can reach it, and its four functions are
// replaced with ones that check at each call. They cannot be deleted or overwritten
// (non-configurable, read-only), and a new frame gets its own. The window decides the rest
// (whether the top frame's page is the application's own, how many dialogs, a user action).
#include <webkit2/webkit-web-extension.h>

#include <cstring>
#include <string>

namespace {

// The world our checks read origins in: page scripts cannot change what it sees.
WebKitScriptWorld* guard_world() {
  static WebKitScriptWorld* world = webkit_script_world_new_with_name("orvane-frame-guard");
  return world;
}

struct Guarded {
  GWeakRef page;
  GWeakRef frame;
  JSCValue* original;  // the frame's own function
  const char* name;
};

void free_guarded(gpointer data) {
  auto* g = static_cast<Guarded*>(data);
  g_weak_ref_clear(&g->page);
  g_weak_ref_clear(&g->frame);
  g_object_unref(g->original);
  delete g;
}

// The origin of the frame's current document ("null" for opaque ones), read in our world.
std::string origin_of(WebKitFrame* frame) {
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, guard_world());
  if (context == nullptr) return "null";
  JSCValue* value = jsc_context_evaluate(context, "self.origin", -1);
  std::string out = "null";
  if (value != nullptr && jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    out = text;
    g_free(text);
  }
  if (value != nullptr) g_object_unref(value);
  g_object_unref(context);
  return out;
}

// The page's top frame. Deprecated in 2.50 without a replacement in this API: a child frame
// cannot read its top frame's origin itself across origins.
WebKitFrame* main_frame_of(WebKitWebPage* page) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  return webkit_web_page_get_main_frame(page);
#pragma GCC diagnostic pop
}

bool may_speak(Guarded* g) {
  auto* frame = static_cast<WebKitFrame*>(g_weak_ref_get(&g->frame));
  auto* page = static_cast<WebKitWebPage*>(g_weak_ref_get(&g->page));
  bool allowed = false;
  if (frame != nullptr && page != nullptr) {
    if (webkit_frame_is_main_frame(frame)) {
      allowed = true;
    } else {
      const std::string own = origin_of(frame);
      allowed = own != "null" && own == origin_of(main_frame_of(page));
    }
  }
  if (frame != nullptr) g_object_unref(frame);
  if (page != nullptr) g_object_unref(page);
  return allowed;
}

// What the page gets when nothing is shown: as if the user dismissed it at once.
JSCValue* dismissed(JSCContext* context, const char* name) {
  if (std::strcmp(name, "confirm") == 0) return jsc_value_new_boolean(context, FALSE);
  if (std::strcmp(name, "prompt") == 0) return jsc_value_new_null(context);
  return jsc_value_new_undefined(context);
}

JSCValue* guarded_call(GPtrArray* args, gpointer data) {
  auto* g = static_cast<Guarded*>(data);
  JSCContext* context = jsc_value_get_context(g->original);
  if (!may_speak(g)) return dismissed(context, g->name);
  return jsc_value_function_callv(g->original, args->len,
                                  reinterpret_cast<JSCValue**>(args->pdata));
}

void guard_window(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  if (context == nullptr) return;
  JSCValue* global = jsc_context_get_global_object(context);
  for (const char* name : {"alert", "confirm", "prompt", "print"}) {
    JSCValue* original = jsc_value_object_get_property(global, name);
    if (original == nullptr || !jsc_value_is_function(original)) {
      if (original != nullptr) g_object_unref(original);
      continue;
    }
    auto* g = new Guarded{};
    g_weak_ref_init(&g->page, page);
    g_weak_ref_init(&g->frame, frame);
    g->original = original;
    g->name = name;
    JSCValue* replacement = jsc_value_new_function_variadic(context, name, G_CALLBACK(guarded_call),
                                                            g, free_guarded, JSC_TYPE_VALUE);
    jsc_value_object_define_property_data(global, name, JSC_VALUE_PROPERTY_ENUMERABLE, replacement);
    g_object_unref(replacement);
  }
  g_object_unref(global);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(guard_window), nullptr);
}
