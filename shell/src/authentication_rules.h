// Which authentication challenges may put up a sign-in dialog: the page's own host's (and the
// user's proxy's), never another host's, such as an embedded frame's that names a realm of its
// choosing to fish for the page's password. Pure.
#pragma once

#include <string_view>

namespace shell {

// `page_uri`: the URL the window shows (or is loading); `challenge_host`: the host asking.
bool challenge_may_ask(std::string_view page_uri, std::string_view challenge_host, bool for_proxy);

}  // namespace shell
