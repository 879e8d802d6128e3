// The Linux registration with its inputs made explicit, so it can run against any executable
// and data directory.
#pragma once

#include <optional>
#include <string>

#include "deep_link/registration.h"

namespace shell::deep_link::posix {

// "<identifier>.desktop": the desktop file ID GIO knows the entry by.
std::string desktop_id(const Registration& r);

// Writes <data_home>/applications/<identifier>.desktop for `executable` and makes that entry the
// default handler of x-scheme-handler/<scheme> for every scheme, through GIO (which records it
// in $XDG_CONFIG_HOME/mimeapps.list). When the entry holds that text already and the list says
// what GIO would write, nothing is written. When an installed entry of the same ID (in a system
// data folder) declares every scheme, nothing is written either, and a per-user entry this
// registration wrote before is removed. `data_home` must be the directory GIO reads as the
// user's data directory for the default to take effect.
Result<void> register_schemes_for(const Registration& r, const std::string& executable,
                                  const std::string& data_home);

// The absolute path of the running executable, from /proc/self/exe.
Result<std::string> running_executable();

}  // namespace shell::deep_link::posix
