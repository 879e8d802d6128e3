#include "builtin_content.h"

#include <array>
#include <utility>

#include <brotli/decode.h>

#include "shell/fixed_names.h"
#include "shell/url.h"

namespace shell {

Result<std::string> builtin_path_of(std::string_view text) {
  auto url = parse_url(text);
  if (!url) return Error{"not a URL: " + std::string(text)};
  if (scheme_of(*url) != kBuiltinScheme) {
    return Error{"not built-in content: " + std::string(text)};
  }
  if (url->get_hostname() != "localhost") return Error{"not found: " + std::string(text)};
  std::string path(url->get_pathname());
  if (path.empty() || path == "/") path = "/index.html";
  return path;
}

const BuiltinAsset* find_builtin(const std::vector<BuiltinAsset>& content, std::string_view path) {
  for (const BuiltinAsset& asset : content) {
    if (asset.path == path) return &asset;
  }
  return nullptr;
}

Result<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> compressed) {
  struct Decoder {
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    ~Decoder() { BrotliDecoderDestroyInstance(state); }
  } decoder;
  if (decoder.state == nullptr) return Error{"brotli: out of memory"};

  std::vector<std::uint8_t> out;
  std::array<std::uint8_t, 16384> chunk{};
  std::size_t available_in = compressed.size();
  const std::uint8_t* next_in = compressed.data();
  for (;;) {
    std::size_t available_out = chunk.size();
    std::uint8_t* next_out = chunk.data();
    BrotliDecoderResult r = BrotliDecoderDecompressStream(decoder.state, &available_in, &next_in,
                                                          &available_out, &next_out, nullptr);
    out.insert(out.end(), chunk.data(), next_out);
    switch (r) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (available_in != 0) return Error{"brotli: trailing data after the stream"};
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        return Error{"brotli: truncated stream"};
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return Error{std::string("brotli: ") +
                     BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.state))};
    }
  }
}

std::string mime_type_of(const BuiltinAsset& asset) {
  if (!asset.mime_type.empty()) return asset.mime_type;
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kByExtension{{
      {".html", "text/html"},
      {".htm", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".wasm", "application/wasm"},
  }};
  std::string_view path = asset.path;
  for (const auto& [ext, mime] : kByExtension) {
    if (path.size() >= ext.size() && path.substr(path.size() - ext.size()) == ext) {
      return std::string(mime);
    }
  }
  return "application/octet-stream";
}

std::string content_type_of(const BuiltinAsset& asset) {
  std::string type = mime_type_of(asset);
  const bool text = type.rfind("text/", 0) == 0 || type == "application/json" ||
                    type == "image/svg+xml" || type == "application/javascript";
  if (text && type.find("charset=") == std::string::npos) type += "; charset=utf-8";
  return type;
}

}  // namespace shell
