/*
 * Shows which strings may leave the program as URLs: https, http, mailto and tel come back in
 * normalized form, while the other schemes, relative references and unparsable text listed give an
 * error.
 */
#include "opener/external_url.h"

#include <gtest/gtest.h>

namespace {

TEST(ExternalUrl, OnlyWebMailAndTelephoneUrlsGoOut) {
  const struct {
    const char* in;
    const char* out;  // nullptr: refused
  } cases[] = {
      {"https://example.com/a?b=1#c", "https://example.com/a?b=1#c"},
      {"http://example.com", "http://example.com/"},
      {"HTTPS://Example.COM/Path", "https://example.com/Path"},
      {"mailto:support@talvernfunded.com", "mailto:support@talvernfunded.com"},
      {"tel:+381111234567", "tel:+381111234567"},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"data:text/html,hi", nullptr},
      {"ftp://example.com/", nullptr},
      {"talvernfunded://section", nullptr},
      {"app://localhost/index.html", nullptr},
      {"/relative/path", nullptr},
      {"example.com", nullptr},
      {"", nullptr},
      {"https://", nullptr},
  };
  for (const auto& c : cases) {
    auto r = shell::opener::external_url(c.in);
    if (c.out) {
      ASSERT_TRUE(r.ok()) << c.in << ": " << r.error().message;
      EXPECT_EQ(r.value(), c.out);
    } else {
      EXPECT_FALSE(r.ok()) << c.in;
    }
  }
}

}  // namespace
