// The Windows registration with the executable made explicit, so it can register any program.
#pragma once

#include <string>
#include <string_view>

#include "deep_link/registration.h"

namespace shell::deep_link::win32 {

// register_schemes for `executable` instead of the running one.
Result<void> register_schemes_for(const Registration& r, std::wstring_view executable);

}  // namespace shell::deep_link::win32
