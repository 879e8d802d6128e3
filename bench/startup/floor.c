/* The floor of the start-up benchmark: the least a GTK 3 + WebKitGTK 4.1 window needs to show the
 * start page from a custom scheme. Anything the client spends beyond this is its own cost.
 *
 *   orvane-startup-floor [--hw-policy=on-demand|always|never] PAGE.html   serves PAGE.html at
 *                                                                       app://localhost/index.html
 *   orvane-startup-floor [--hw-policy=...] URL                            loads URL directly
 *
 * Prints one line per finished or failed load on stdout, so a harness can tell a TLS failure from
 * a page that loaded. SIGTERM or SIGINT closes it like the window's close button. */
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

/* Set once in main, before the load starts, and only when the target is a file; it stays NULL when
   a URL is loaded directly. It must outlive the main loop, because serve_app reads it on each
   request. */
static GBytes* page;

static void serve_app(WebKitURISchemeRequest* request, gpointer unused) {
  (void)unused;
  if (page == NULL || strcmp(webkit_uri_scheme_request_get_path(request), "/index.html") != 0) {
    GError* err = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, err);
    g_error_free(err);
    return;
  }
  GInputStream* in = g_memory_input_stream_new_from_bytes(page);
  webkit_uri_scheme_request_finish(request, in, (gint64)g_bytes_get_size(page), "text/html");
  /* The request holds its own reference to the stream, and the stream one to the page's bytes, so
     dropping ours here does not cut the reply short. */
  g_object_unref(in);
}

static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer unused) {
  (void)unused;
  /* WebKit ends a failed load with this event as well, so a "loaded" line means success only when
     no failure line came before it. */
  if (event == WEBKIT_LOAD_FINISHED) {
    printf("floor: loaded %s\n", webkit_web_view_get_uri(view));
    /* Stdout is block-buffered on a pipe; without the flush a harness would see the line only at
       exit. */
    fflush(stdout);
  }
}

static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, const gchar* uri,
                               GError* error, gpointer unused) {
  (void)view, (void)event, (void)unused;
  printf("floor: load-failed %s: %s\n", uri, error->message);
  fflush(stdout);
  return FALSE;
}

static gboolean on_tls_error(WebKitWebView* view, const gchar* uri, GTlsCertificate* cert,
                             GTlsCertificateFlags errors, gpointer unused) {
  (void)view, (void)cert, (void)unused;
  printf("floor: tls-error %s flags=0x%x\n", uri, (unsigned)errors);
  fflush(stdout);
  /* FALSE leaves WebKit's default handling in place: the handler reports the error and does not
     accept the certificate. */
  return FALSE;
}

/* GLib calls this from the main loop, not in signal context, so GTK calls are allowed. Destroying
   the window emits "destroy", which quits gtk_main and lets main release the page. */
static gboolean on_signal(gpointer window) {
  gtk_widget_destroy(GTK_WIDGET(window));
  return G_SOURCE_REMOVE;
}

/* The caller has already matched the prefix. On an unknown or empty value it returns 0 and leaves
   *policy as it was. */
static int parse_policy(const char* arg, WebKitHardwareAccelerationPolicy* policy) {
  const char* value = arg + strlen("--hw-policy=");
  if (strcmp(value, "on-demand") == 0)
    *policy = WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND;
  else if (strcmp(value, "always") == 0)
    *policy = WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;
  else if (strcmp(value, "never") == 0)
    *policy = WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
  else
    return 0;
  return 1;
}

int main(int argc, char** argv) {
  const char* target = NULL;
  int set_policy = 0, bad = 0;
  WebKitHardwareAccelerationPolicy policy = WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND;
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "--hw-policy=", 12) == 0) {
      /* One bad value is enough for the usage message, even if a good one follows; among good ones
         the last wins. */
      bad |= !parse_policy(argv[i], &policy);
      set_policy = 1;
    } else if (target == NULL) {
      target = argv[i];
    }
  }
  if (target == NULL || bad) {
    fprintf(stderr, "usage: %s [--hw-policy=on-demand|always|never] PAGE.html|URL\n", argv[0]);
    return 2;
  }
  /* Comes after the argument checks, so a usage error is reported even without a display. */
  gtk_init(&argc, &argv);

  const char* uri = target;
  if (strstr(target, "://") == NULL) {
    gchar* text = NULL;
    gsize len = 0;
    GError* err = NULL;
    if (!g_file_get_contents(target, &text, &len, &err)) {
      fprintf(stderr, "floor: %s\n", err->message);
      return 1;
    }
    /* Takes over text, which is therefore not freed here. */
    page = g_bytes_new_take(text, len);
    WebKitWebContext* ctx = webkit_web_context_get_default();
    /* Registered on the default context, the one webkit_web_view_new uses below, and before the
       load that needs the scheme. */
    webkit_web_context_register_uri_scheme(ctx, "app", serve_app, NULL, NULL);
    webkit_security_manager_register_uri_scheme_as_secure(
        webkit_web_context_get_security_manager(ctx), "app");
    uri = "app://localhost/index.html";
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
  gtk_window_maximize(GTK_WINDOW(window));
  GtkWidget* view = webkit_web_view_new();
  /* Without the option WebKit's own default stays untouched, whatever policy was initialised to. */
  if (set_policy)
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)), policy);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), NULL);
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_error), NULL);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  g_unix_signal_add(SIGTERM, on_signal, window);
  g_unix_signal_add(SIGINT, on_signal, window);

  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
  gtk_widget_show_all(window);
  gtk_main();
  if (page != NULL) g_bytes_unref(page);
  return 0;
}
