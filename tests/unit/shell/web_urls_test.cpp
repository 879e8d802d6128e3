/*
 * Runs three tables of addresses through the functions that work out which URL a window loads,
 * which origin a page has and which links leave the application. Each row pairs an input with its
 * exact expected result, so normalising done on the way, such as an added slash or an escaped
 * space, is part of what is checked. The tables share no state.
 */
#include <gtest/gtest.h>

#include "external_open_target.h"
#include "page_origin.h"
#include "window_url.h"

namespace shell {
namespace {

TEST(WebUrls, WindowUrlIsAbsoluteOrBuiltinPath) {
  struct Case {
    const char* option;
    const char* href;
  } cases[] = {
      {"index.html", "app://localhost/index.html"},
      {"/index.html", "app://localhost/index.html"},
      {"sub/page.html?a=1", "app://localhost/sub/page.html?a=1"},
      {"https://app.talvernfunded.com/x?desktop=1", "https://app.talvernfunded.com/x?desktop=1"},
      {"app://localhost/index.html", "app://localhost/index.html"},
  };
  for (const Case& c : cases) {
    Result<Url> r = resolve_window_url(c.option);
    // Ends the test on a failed result, as value() is read next.
    ASSERT_TRUE(r.ok()) << c.option;
    EXPECT_EQ(r.value().get_href(), c.href) << c.option;
  }
}

TEST(WebUrls, OriginOfPages) {
  struct Case {
    const char* url;
    const char* origin;
  } cases[] = {
      {"app://localhost/index.html", "app://localhost"},
      {"https://App.Example.com/a?b#c", "https://app.example.com"},
      {"https://example.com:8443/", "https://example.com:8443"},
      {"https://example.com:443/", "https://example.com"},
      {"http://127.0.0.1:8080/x", "http://127.0.0.1:8080"},
      {"data:text/html,hi", "null"},
      {"about:blank", "null"},
      {"file:///etc/hostname", "null"},
  };
  // Parse results are dereferenced unchecked, so each row must hold a URL that parses. Port 443 is
  // the https default and drops out of the origin, while 8443 stays.
  for (const Case& c : cases) EXPECT_EQ(origin_of(*parse_url(c.url)), c.origin) << c.url;
}

TEST(WebUrls, OnlyFourSchemesGoToTheDefaultHandler) {
  struct Case {
    const char* uri;
    const char* target;  // nullptr: dropped
  } cases[] = {
      {"https://example.com/a b", "https://example.com/a%20b"},
      {"http://example.com", "http://example.com/"},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {"tel:+381111", "tel:+381111"},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"about:blank", nullptr},
      {"talvernfunded://section", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    auto t = external_open_target(c.uri);
    if (c.target == nullptr) {
      EXPECT_FALSE(t.has_value()) << c.uri;
    } else {
      // Must stop here on an empty result, since the next line dereferences it.
      ASSERT_TRUE(t.has_value()) << c.uri;
      EXPECT_EQ(*t, c.target);
    }
  }
}

}  // namespace
}  // namespace shell
