/*
 * Tests how content built into the program is served: a URL is turned into an asset path, the
 * asset is looked up by that path, its Brotli data is unpacked, and a content type is chosen for
 * the response. The tests compress their own input, so unpacking is checked against a known
 * original.
 */
#include "builtin_content.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

std::vector<std::uint8_t> compress(const std::string& text) {
  // The encoder's bound for this input size, with a few bytes to spare.
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  // Goes in as the buffer's capacity and comes back as the number of bytes written, to which the
  // buffer is then cut. Bytes left behind the stream would count as trailing data.
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                                    text.size(), reinterpret_cast<const std::uint8_t*>(text.data()),
                                    &size, out.data()));
  out.resize(size);
  return out;
}

TEST(BuiltinContent, PathOfBuiltinUrls) {
  struct Case {
    const char* url;
    // An empty path or "/" means the index page, and the query and fragment are dropped. Scheme
    // and host must both match exactly, so "app-asset" does not pass for "app".
    const char* path;  // nullptr: an error
  } cases[] = {
      {"app://localhost/index.html", "/index.html"},
      {"app://localhost/index.html?x=1#top", "/index.html"},
      {"app://localhost/", "/index.html"},
      {"app://localhost", "/index.html"},
      {"app://localhost/a/b.css", "/a/b.css"},
      {"app://elsewhere/index.html", nullptr},
      {"https://localhost/index.html", nullptr},
      {"app-asset://localhost/index.html", nullptr},
      {"not a url", nullptr},
  };
  for (const Case& c : cases) {
    Result<std::string> r = builtin_path_of(c.url);
    if (c.path == nullptr) {
      EXPECT_FALSE(r.ok()) << c.url;
    } else {
      ASSERT_TRUE(r.ok()) << c.url << ": " << r.error().message;
      EXPECT_EQ(r.value(), c.path) << c.url;
    }
  }
}

TEST(BuiltinContent, FindsAssetsAndDecompressesThem) {
  // The long run of one letter makes the packed form surely shorter, and the final character takes
  // several bytes in UTF-8, so the comparison covers more than ASCII.
  const std::string page =
      "<!doctype html><title>Talvern Funded</title>" + std::string(3000, 'x') + "…";
  const std::vector<std::uint8_t> packed = compress(page);
  ASSERT_LT(packed.size(), page.size());
  std::vector<BuiltinAsset> content{{"/index.html", "text/html", packed}};

  // Compares addresses: the lookup returns a pointer into the given list, not a copy. Paths must
  // match with their leading slash.
  ASSERT_EQ(find_builtin(content, "/index.html"), &content[0]);
  EXPECT_EQ(find_builtin(content, "/missing.html"), nullptr);
  EXPECT_EQ(find_builtin(content, "index.html"), nullptr);

  Result<std::vector<std::uint8_t>> out = brotli_decompress(content[0].brotli);
  ASSERT_TRUE(out.ok()) << out.error().message;
  EXPECT_EQ(std::string(out.value().begin(), out.value().end()), page);
}

TEST(BuiltinContent, BrokenStreamsAreErrors) {
  const std::vector<std::uint8_t> packed = compress(std::string(5000, 'y') + "end");
  std::vector<std::uint8_t> truncated(packed.begin(), packed.begin() + packed.size() / 2);
  EXPECT_FALSE(brotli_decompress(truncated).ok());
  // The stream itself is complete here, so unpacking must also check that no input is left over
  // once it ends.
  std::vector<std::uint8_t> trailing = packed;
  trailing.push_back(0x42);
  EXPECT_FALSE(brotli_decompress(trailing).ok());
  std::vector<std::uint8_t> garbage{0xff, 0xff, 0xff, 0xff};
  EXPECT_FALSE(brotli_decompress(garbage).ok());
}

TEST(BuiltinContent, MimeTypeFromAssetElseExtension) {
  // The asset's own type wins even where the extension suggests another; an empty one falls back
  // to the extension, and without a known extension to plain bytes.
  EXPECT_EQ(mime_type_of(BuiltinAsset{"/index.html", "text/html", {}}), "text/html");
  EXPECT_EQ(mime_type_of(BuiltinAsset{"/x.html", "application/xhtml+xml", {}}),
            "application/xhtml+xml");
  EXPECT_EQ(mime_type_of(BuiltinAsset{"/app.js", "", {}}), "text/javascript");
  EXPECT_EQ(mime_type_of(BuiltinAsset{"/s.css", "", {}}), "text/css");
  EXPECT_EQ(mime_type_of(BuiltinAsset{"/blob", "", {}}), "application/octet-stream");
}

TEST(BuiltinContent, TextIsServedAsUtf8) {
  EXPECT_EQ(content_type_of(BuiltinAsset{"/index.html", "text/html", {}}),
            "text/html; charset=utf-8");
  EXPECT_EQ(content_type_of(BuiltinAsset{"/a.js", "", {}}), "text/javascript; charset=utf-8");
  // A charset the asset already names is kept and not doubled, and a type that is not text, such
  // as the image below, gets none.
  EXPECT_EQ(content_type_of(BuiltinAsset{"/x.html", "text/html; charset=iso-8859-2", {}}),
            "text/html; charset=iso-8859-2");
  EXPECT_EQ(content_type_of(BuiltinAsset{"/i.png", "", {}}), "image/png");
}

}  // namespace
}  // namespace shell
