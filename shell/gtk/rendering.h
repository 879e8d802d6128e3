// How the web engine draws on this machine, decided once before the engine starts.
//
// WebKitGTK's defaults assume a GPU: the UI process opens an EGL display for the DMABuf
// renderer and pages are composited with GL. Without a GPU both run on Mesa's software
// rasteriser (llvmpipe), which costs start-up time (the EGL display and its worker threads,
// GL in the web process) and some 100 MiB of memory for no gain: the CPU paints either way.
// With a GPU the defaults are right and are kept.
#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace shell::gtk {

enum class RenderPath { gpu, software };

// gpu when some renderD* node in `dri_dir` opens for reading and writing, as the engine's
// DMABuf renderer needs; software otherwise (no node, or none this user may use).
RenderPath detect_render_path(const std::string& dri_dir = "/dev/dri");

// Engine settings that only an environment variable reaches. Must run before the first web
// context exists and before other threads may read the environment. A value the user set
// already is kept.
void prepare_engine(RenderPath path);

// The policy to give every web view; nullopt keeps the engine's default.
std::optional<WebKitHardwareAccelerationPolicy> acceleration_policy_for(RenderPath path);

}  // namespace shell::gtk
