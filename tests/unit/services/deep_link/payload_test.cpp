/*
 * Checks both directions of the payload that carries links as a JSON array of strings. Decoding is
 * all or nothing: it gives the URLs in their order, or no value as soon as one part of the text is
 * wrong. Encoding takes plain strings and writes the array. Decoded URLs are compared by their
 * serialised text, and a final round trip joins the two functions.
 */
#include "deep_link/payload.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace shell::deep_link {
namespace {

using namespace std::string_literals;

// Copies each serialised URL into a string of its own, so the result does not depend on the
// decoded objects.
std::vector<std::string> hrefs(const std::vector<Url>& urls) {
  std::vector<std::string> out;
  for (const Url& url : urls) {
    out.emplace_back(url.get_href());
  }
  return out;
}

TEST(DecodeDeepLinkPayload, Accepted) {
  struct Case {
    std::string payload;
    std::vector<std::string> hrefs;
  };
  // An empty array is a success with no URLs, not a failure. Order and duplicates are kept, and
  // https, mailto and about URLs pass beside the brands' own, so the decoder does not filter by
  // scheme.
  const std::vector<Case> cases = {
      {R"(["talvernfunded://section/item?tab=2"])", {"talvernfunded://section/item?tab=2"}},
      {"[]", {}},
      {" \t\r\n[ \t\r\n] \t\r\n", {}},
      {" \n[ \"https://a.example/\" ,\r\n\t\"talvernfunded://x\" ] \n\r\t ",
       {"https://a.example/", "talvernfunded://x"}},
      {R"(["norvue://b","norvue://a","norvue://b"])", {"norvue://b", "norvue://a", "norvue://b"}},
      // JSON escapes are decoded before the URL is parsed, which then normalises it.
      {R"(["https:\/\/a.example\/\u0041"])", {"https://a.example/A"}},
      {R"(["HTTPS://A.Example/x y"])", {"https://a.example/x%20y"}},
      {R"(["https://a.example/\u00e9"])", {"https://a.example/%C3%A9"}},
      {"[\"https://a.example/\xC3\xA9\"]", {"https://a.example/%C3%A9"}},
      {R"(["https://a.example/\ud83d\ude00"])", {"https://a.example/%F0%9F%98%80"}},
      // The URL parser trims surrounding blanks and drops tabs and line breaks itself.
      {R"([" \thttps://a.example/\n "])", {"https://a.example/"}},
      {R"(["mailto:x@example.org","about:blank"])", {"mailto:x@example.org", "about:blank"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    const auto decoded = decode_new_url_payload(c.payload);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(hrefs(*decoded), c.hrefs);
  }
}

TEST(DecodeDeepLinkPayload, WholePayloadDropped) {
  // The s suffix keeps the full length of a literal that contains a NUL. Without it "[]\0" would
  // be cut to "[]", which is a valid payload, and the case would test nothing. Among the invalid
  // UTF-8 strings, C0 AF is an overlong form of "/" and ED A0 80 encodes a lone surrogate.
  const std::vector<std::string> cases = {
      // Not one array of strings.
      "",
      " \t\r\n",
      "{}",
      R"({"url":"https://a.example/"})",
      R"("https://a.example/")",
      R"(  "https://a.example/")",
      "null",
      "true",
      "1",
      "[1]",
      "[null]",
      "[false]",
      "[1.5]",
      R"([["https://a.example/"]])",
      R"([{"u":"https://a.example/"}])",
      R"(["https://a.example/", 1])",
      R"(["https://a.example/", ["https://b.example/"]])",
      // An element that is not an absolute URL drops the others too.
      R"([""])",
      R"(["not a url"])",
      R"(["/relative/path"])",
      R"(["//a.example/"])",
      R"(["https://a.example/", "relative"])",
      R"(["talvernfunded://ok", "https://exa mple.org/"])",
      R"(["http://[::1/"])",
      R"(["https://a.example:99999/"])",
      // Anything after the array, or a malformed array.
      R"(["https://a.example/"] x)",
      R"(["https://a.example/"][])",
      R"(["https://a.example/"],)",
      R"(["https://a.example/"]])",
      "[]\0"s,
      "[]\0 "s,
      "[\"https://a.example/\"]\0, 1, {}"s,
      "\0"s,
      R"(["https://a.example/",])",
      R"([,"https://a.example/"])",
      R"(["https://a.example/" "https://b.example/"])",
      "[",
      "]",
      R"(["https://a.example/")",
      R"(["https://a.example/)",
      "['https://a.example/']",
      "[https://a.example/]",
      "[NaN]",
      // White space beyond blank, tab, LF and CR; a byte-order mark; comments.
      "\f[]",
      "[]\f",
      "[\f]",
      "\v[]",
      "\xC2\xA0[]",
      "[]\xC2\xA0",
      "\xEF\xBB\xBF[]",
      "\xEF\xBB\xBF[\"https://a.example/\"]",
      "/* c */[]",
      "[]// c",
      "[] /* c */",
      "[/* c */\"https://a.example/\"]",
      "# c\n[]",
      // Strings that are not valid JSON text.
      "[\"https://a.example/\xFF\"]",
      "[\"https://a.example/\xC3\"]",
      "[\"https://a.example/\xC0\xAF\"]",
      "[\"https://a.example/\xED\xA0\x80\"]",
      R"(["https://a.example/\ud800"])",
      R"(["https://a.example/\udc00x"])",
      R"(["https://a.example/\x41"])",
      R"(["https://a.example/\u12"])",
      "[\"https://a.example/\x01\"]",
      "[\"https://a.example/\t\"]",
      "[\"https://a.example/\n\"]",
      "[\"https://a.example/\0\"]"s,
  };
  for (const std::string& payload : cases) {
    // PrintToString shows control bytes and NULs as escapes, so a failing payload can be
    // recognised in the output.
    SCOPED_TRACE(testing::PrintToString(payload));
    EXPECT_FALSE(decode_new_url_payload(payload).has_value());
  }
}

TEST(EncodeDeepLinkPayload, Text) {
  struct Case {
    std::vector<std::string> urls;
    std::string payload;
  };
  const std::vector<Case> cases = {
      {{}, "[]"},
      {{"talvernfunded://section/item?tab=2"}, R"(["talvernfunded://section/item?tab=2"])"},
      {{"a", "b"}, R"(["a","b"])"},
      {{"q\"b\\s\x01"}, R"(["q\"b\\s\u0001"])"},
      {{"\xC3\xA9"}, "[\"\xC3\xA9\"]"},
      // Invalid UTF-8 cannot be written as JSON text.
      {{"x\xFFy"}, "[\"x\xEF\xBF\xBDy\"]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(new_url_payload(c.urls), c.payload);
  }
}

TEST(EncodeDeepLinkPayload, DecodesBackToTheSameUrls) {
  // The texts are already in the form the URL parser produces. Otherwise the comparison would
  // fail: a blank in a path, for example, comes back as %20. The first link is repeated at the end
  // to show that duplicates survive.
  const std::vector<std::string> urls = {"talvernfunded://section/item?tab=2",
                                         "https://a.example/x?y=%22#f", "norvue:opaque",
                                         "talvernfunded://section/item?tab=2"};
  const auto decoded = decode_new_url_payload(new_url_payload(urls));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(hrefs(*decoded), urls);
}

}  // namespace
}  // namespace shell::deep_link
