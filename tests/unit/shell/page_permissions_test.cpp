/*
 * Checks the rule that answers a page's permission request and the file format that keeps earlier
 * answers. The decision takes the permission, whether the page is the window's own, and any
 * remembered answer. The file turns into a map from origin to yes or no, which is where such a
 * remembered answer can come from.
 */
#include "page_permissions.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(PagePermissions, WhichRequestIsAskedAllowedOrRefused) {
  using P = PagePermission;
  using V = PermissionVerdict;
  struct Case {
    P permission;
    bool own;
    // Empty means that no answer is remembered, which is the one state that can lead to a prompt.
    std::optional<bool> remembered;
    V verdict;
  };
  const Case cases[] = {
      {P::notifications, true, std::nullopt, V::ask},
      {P::notifications, true, true, V::allow},
      {P::notifications, true, false, V::deny},
      // Another origin never gets a prompt, whatever a file says.
      {P::notifications, false, std::nullopt, V::deny},
      {P::notifications, false, true, V::deny},
      // Refused without asking, even for the window's own pages.
      {P::geolocation, true, std::nullopt, V::deny},
      {P::camera, true, true, V::deny},
      {P::microphone, true, std::nullopt, V::deny},
      {P::pointer_lock, true, std::nullopt, V::deny},
      {P::device_info, true, std::nullopt, V::deny},
      {P::clipboard_read, true, std::nullopt, V::deny},
      {P::other, true, std::nullopt, V::deny},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decide_permission(c.permission, c.own, c.remembered), c.verdict)
        << int(c.permission) << " own=" << c.own;
  }
}

TEST(PagePermissions, FileRoundTripAndWhatIsSkipped) {
  const RememberedAnswers answers = {{"https://a.example", true},
                                     {"https://b.example:8443", false}};
  EXPECT_EQ(parse_permissions_file(serialize_permissions_file(answers)), answers);
  // A bad entry is dropped alone and its neighbours are kept. The value must be the text "allow"
  // or "deny", so a plain true is skipped.
  const RememberedAnswers some = parse_permissions_file(R"({
    "https://ok.example": {"notifications": "allow"},
    "https://no.example": {"notifications": "deny"},
    "https://odd.example": {"notifications": true},
    "https://other.example": {"geolocation": "allow"},
    "https://list.example": ["allow"]
  })");
  EXPECT_EQ(some, (RememberedAnswers{{"https://ok.example", true}, {"https://no.example", false}}));
  // Broken JSON, or a top level that is not an object, gives no answers rather than an error.
  EXPECT_TRUE(parse_permissions_file("{not json").empty());
  EXPECT_TRUE(parse_permissions_file("[]").empty());
}

}  // namespace
}  // namespace shell
