// Built-in content: which asset an app:// URL names, and its bytes, decompressed when served.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app_config.h"
#include "shell/result.h"

namespace shell {

// The asset path a URL of the built-in scheme names: "app://localhost/index.html" → "/index.html";
// the root names "/index.html". Query and fragment do not count. Only the host "localhost" serves.
Result<std::string> builtin_path_of(std::string_view url);

// The asset under `path`, or nullptr.
const BuiltinAsset* find_builtin(const std::vector<BuiltinAsset>& content, std::string_view path);

// RFC 7932 decompression of a whole asset; an error for truncated or corrupt data.
Result<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> compressed);

// The asset's MIME type, else one guessed from the path's extension.
std::string mime_type_of(const BuiltinAsset& asset);

// The Content-Type to serve: built-in text is UTF-8, so text types say so unless they name a
// charset themselves ("text/html; charset=utf-8").
std::string content_type_of(const BuiltinAsset& asset);

}  // namespace shell
