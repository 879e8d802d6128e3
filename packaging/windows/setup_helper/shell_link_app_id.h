// The AppUserModelID of a shell link (.lnk), read from and written into the link's bytes.
//
// The documented way is the link's IPropertyStore (PKEY_AppUserModel_ID); Wine's shell link
// accepts the value and drops it, so the setup helper writes the property itself, in the form
// the shell stores it: a PropertyStoreDataBlock (signature 0xA0000009) in the link's extra data
// holding a serialized property storage of the format {9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3},
// property 5, VT_LPWSTR. Everything else of the link is the shell's own serialization.
// Platform-neutral: bytes in, bytes out, so the format is checked in the unit tests.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/result.h"

namespace orvane::packaging {

// The link with its AppUserModelID set to `id` (other properties and extra data blocks kept,
// an earlier ID replaced). An error when the bytes are not a shell link this code can walk.
shell::Result<std::vector<std::uint8_t>> with_app_user_model_id(std::span<const std::uint8_t> link,
                                                                const std::u16string& id);

// The link's AppUserModelID; nothing when it has none; an error when the bytes are malformed.
shell::Result<std::optional<std::u16string>> app_user_model_id(std::span<const std::uint8_t> link);

}  // namespace orvane::packaging
