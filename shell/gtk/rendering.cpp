#include "rendering.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string_view>

namespace shell::gtk {
namespace {

struct DirCloser {
  void operator()(DIR* d) const noexcept { closedir(d); }
};

bool opens_read_write(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

RenderPath detect_render_path(const std::string& dri_dir) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(dri_dir.c_str()));
  if (!dir) return RenderPath::software;
  while (const dirent* entry = readdir(dir.get())) {
    if (std::string_view(entry->d_name).starts_with("renderD") &&
        opens_read_write(dri_dir + "/" + entry->d_name)) {
      return RenderPath::gpu;
    }
  }
  return RenderPath::software;
}

void prepare_engine(RenderPath path) {
  // WebKitGTK 2.50 has no API for this: without the variable the UI process starts an EGL
  // display (llvmpipe without a GPU) at the first web context, before anything is drawn.
  if (path == RenderPath::software) g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
}

std::optional<WebKitHardwareAccelerationPolicy> acceleration_policy_for(RenderPath path) {
  // Without a GPU, compositing through GL in software costs memory and time and paints the same
  // pixels the CPU paints directly.
  if (path == RenderPath::software) return WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
  return std::nullopt;
}

}  // namespace shell::gtk
