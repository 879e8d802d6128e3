// Local files and folders opened with the user's default handler. One implementation per
// platform: posix/ (GIO), win32/.
#pragma once

#include <string_view>

#include "shell/result.h"

namespace shell::opener {

// Opens an existing file or folder, given by absolute path, with its default application.
Result<void> open_path(std::string_view path);
// Shows the folder that holds an existing item, given by absolute path.
Result<void> reveal_item_in_dir(std::string_view path);

}  // namespace shell::opener
