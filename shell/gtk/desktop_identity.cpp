/*
 * Applies the program's name, class, icons and activation token to GLib, GDK and the window. The
 * icons go from raw RGBA bytes through pixbufs into one list for GTK; an empty name or token
 * changes nothing.
 */
#include "desktop_identity.h"

#include "posix/gobject_ptr.h"
#include "shell/activation_token.h"

namespace shell::gtk {
namespace {

ObjectPtr<GdkPixbuf> pixbuf_of(const RgbaImage& image) {
  // Four bytes a pixel without row padding: 32 by 32 needs exactly 4096 bytes. The product is
  // formed in size_t so it does not wrap at 32 bits.
  const std::size_t expected = std::size_t{image.width} * image.height * 4;
  if (image.width == 0 || image.height == 0 || image.rgba.size() != expected) return nullptr;
  BytesPtr bytes(g_bytes_new(image.rgba.data(), image.rgba.size()));
  return ObjectPtr<GdkPixbuf>(gdk_pixbuf_new_from_bytes(
      bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
      static_cast<int>(image.height), static_cast<int>(image.width * 4)));
}

}  // namespace

void name_program(const std::string& identifier) {
  if (!identifier.empty()) g_set_prgname(identifier.c_str());
}

void name_program_class(const std::string& identifier) {
  if (!identifier.empty()) gdk_set_program_class(identifier.c_str());
}

void set_window_icons(GtkWindow* window, const RgbaImage& icon,
                      const std::vector<RgbaImage>& other_sizes) {
  std::vector<ObjectPtr<GdkPixbuf>> pixbufs;
  if (auto first = pixbuf_of(icon)) pixbufs.push_back(std::move(first));
  for (const RgbaImage& image : other_sizes) {
    if (auto pixbuf = pixbuf_of(image)) pixbufs.push_back(std::move(pixbuf));
  }
  if (pixbufs.empty()) return;
  GList* list = nullptr;
  // Prepending from the back keeps `icon` first in the list.
  for (auto it = pixbufs.rbegin(); it != pixbufs.rend(); ++it)
    list = g_list_prepend(list, it->get());
  gtk_window_set_icon_list(window, list);  // takes its own references
  g_list_free(list);
}

void use_activation_token(GtkWindow* window) {
  const std::string token = take_activation_token();
  if (!token.empty()) gtk_window_set_startup_id(window, token.c_str());
}

}  // namespace shell::gtk
