/*
 * Builds a column of headline, explanation and Reload button, styled from one CSS provider and
 * laid over the overlay's main child. The constructor leaves it hidden; show() reveals it and
 * moves keyboard focus to the button. A click hides the panel and runs the stored callback.
 */
#include "stopped_page_panel.h"

#include "posix/gobject_ptr.h"

namespace shell::gtk {
namespace {

// The start page's colours, so the panel looks like the client's own.
const char kPanelCss[] =
    "box.stopped-page { background-color: #0B1B33; color: #F4F5F7; }"
    "box.stopped-page label.headline { font-size: 20px; font-weight: 500; }"
    "box.stopped-page button { background-image: none; background-color: #1F4FD8; color: #ffffff;"
    "  border: 0; border-radius: 8px; padding: 10px 18px; font-weight: 600; box-shadow: none; }"
    "box.stopped-page button label { color: #ffffff; }";

// A provider added to a style context applies to that widget alone, not its children, so each
// widget to be styled passes through here; a null css_class adds no class.
void style(GtkWidget* widget, GtkCssProvider* css, const char* css_class) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  if (css_class != nullptr) gtk_style_context_add_class(context, css_class);
}

}  // namespace

StoppedPagePanel::StoppedPagePanel(GtkOverlay* overlay, const std::string& product,
                                   std::function<void()> reload)
    : panel_(gtk_box_new(GTK_ORIENTATION_VERTICAL, 14)),
      button_(gtk_button_new_with_label("Reload")),
      reload_(std::move(reload)) {
  ObjectPtr<GtkCssProvider> css(gtk_css_provider_new());
  gtk_css_provider_load_from_data(css.get(), kPanelCss, -1, nullptr);
  style(panel_, css.get(), "stopped-page");
  gtk_widget_set_halign(panel_, GTK_ALIGN_FILL);
  gtk_widget_set_valign(panel_, GTK_ALIGN_FILL);

  GtkWidget* inner = gtk_box_new(GTK_ORIENTATION_VERTICAL, 14);
  gtk_widget_set_halign(inner, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(inner, GTK_ALIGN_CENTER);
  gtk_widget_set_vexpand(inner, TRUE);
  GtkWidget* headline = gtk_label_new("This page stopped working");
  style(headline, css.get(), "headline");
  // With an empty product the text starts "The window stopped the page because it kept failing."
  const std::string text = (product.empty() ? std::string("The window") : product) +
                           " stopped the page because it kept failing. Reload it to continue.";
  GtkWidget* detail = gtk_label_new(text.c_str());
  style(detail, css.get(), nullptr);
  style(button_, css.get(), nullptr);
  gtk_widget_set_halign(button_, GTK_ALIGN_CENTER);
  gtk_box_pack_start(GTK_BOX(inner), headline, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(inner), detail, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(inner), button_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(panel_), inner, TRUE, TRUE, 0);
  // Shows the contents but not panel_ itself, which stays hidden until show().
  gtk_widget_show_all(inner);
  // The handler holds a bare `this`, so the object must outlive any click on the button.
  g_signal_connect(button_, "clicked", as_callback(+[](GtkButton*, gpointer self) {
                     auto* panel = static_cast<StoppedPagePanel*>(self);
                     // Hidden before the callback runs, so a show() made from inside reload_ is
                     // not undone.
                     panel->hide();
                     if (panel->reload_) panel->reload_();
                   }),
                   this);
  gtk_overlay_add_overlay(overlay, panel_);
}

void StoppedPagePanel::show() {
  gtk_widget_show(panel_);
  gtk_widget_grab_focus(button_);
}

void StoppedPagePanel::hide() { gtk_widget_hide(panel_); }

// Reads panel_'s own flag, so it can be true while the window around it is hidden.
bool StoppedPagePanel::shown() const { return gtk_widget_get_visible(panel_) != FALSE; }

}  // namespace shell::gtk
