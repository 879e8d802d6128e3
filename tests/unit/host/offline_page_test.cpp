/*
 * Checks that offline_page_for puts the failed address, percent-encoded, in the start page's
 * fragment.
 */
#include "host/offline_page.h"

#include <gtest/gtest.h>

namespace {

TEST(OfflinePage, TheStartPageWithTheFailedUrlEscapedInItsFragment) {
  struct Case {
    const char* failed;
    const char* page;
  };
  // Letters, digits and "-", ".", "_", "~" stay as they are, and other bytes become "%" with two
  // capital hex digits. An existing "%20" turns into "%2520", so decoding once gives back the
  // original text. Non-ASCII text is encoded byte by byte, and an empty address still yields the
  // "retry=" key.
  const Case cases[] = {
      {"https://app.example.com/a/b?tab=2&desktop=1",
       "index.html#retry=https%3A%2F%2Fapp.example.com%2Fa%2Fb%3Ftab%3D2%26desktop%3D1"},
      // "+" would read back as a space, "#" and "%" would end or garble the value.
      {"https://h/x?q=a+b#frag%20", "index.html#retry=https%3A%2F%2Fh%2Fx%3Fq%3Da%2Bb%23frag%2520"},
      {"https://h/~a_b-c.d", "index.html#retry=https%3A%2F%2Fh%2F~a_b-c.d"},
      {"https://h/\xC3\xA9", "index.html#retry=https%3A%2F%2Fh%2F%C3%A9"},
      {"", "index.html#retry="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(orvane::host::offline_page_for(c.failed), c.page) << c.failed;
  }
}

}  // namespace
