/*
 * Saves a rule list in the engine's filter store, which compiles it asynchronously, and separately
 * switches off engine features picked by identifier. The caller's callback travels through the
 * save as a heap object: on_saved takes ownership of it, runs it once with the filter or nullptr,
 * and frees it.
 */
#include "main_frame_rules.h"

#include <cstdio>
#include <memory>
#include <string_view>

#include "posix/gobject_ptr.h"

namespace shell::gtk {
namespace {

constexpr const char* kFilterName = "main-frame-navigation";

using Done = std::function<void(WebKitUserContentFilter*)>;

void on_saved(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Done> done(static_cast<Done*>(data));
  GError* raw = nullptr;
  WebKitUserContentFilter* filter = webkit_user_content_filter_store_save_finish(
      WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &raw);
  ErrorPtr error(raw);
  if (filter == nullptr) {
    std::fprintf(stderr, "the navigation rules were not accepted by the engine: %s\n",
                 error ? error->message : "unknown error");
  }
  (*done)(filter);
  // The reference from the save ends here, so a callback that keeps the filter must take its own.
  if (filter != nullptr) webkit_user_content_filter_unref(filter);
}

}  // namespace

void compile_main_frame_rules(WebKitUserContentFilterStore* store, const std::string& rules,
                              Done done) {
  // g_bytes_new copies the text, so the caller's `rules` need not outlive the asynchronous save.
  BytesPtr source(g_bytes_new(rules.data(), rules.size()));
  webkit_user_content_filter_store_save(store, kFilterName, source.get(), nullptr, &on_saved,
                                        new Done(std::move(done)));
}

void turn_off_speculative_connections(WebKitSettings* settings) {
  static constexpr std::string_view kOff[] = {"LinkDNSPrefetch", "LinkPreconnect",
                                              "LinkPreconnectEarlyHints", "LinkPrefetch"};
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0, n = webkit_feature_list_get_length(features); i < n; ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    const std::string_view id = webkit_feature_get_identifier(feature);
    for (std::string_view off : kOff) {
      // An identifier this engine does not list simply never matches, so nothing is set for it.
      if (id == off) webkit_settings_set_feature_enabled(settings, feature, FALSE);
    }
  }
  webkit_feature_list_unref(features);
}

}  // namespace shell::gtk
