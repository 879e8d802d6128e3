// The brand's navigation policy as a content rule list for the engine, so that a top-frame
// navigation the policy refuses is stopped before anything of it is looked up, connected or sent.
#pragma once

#include <string>

#include "policy/brand_profile.h"

namespace orvane::policy {

// A WebKit content rule list (JSON): block every top-frame document load, then let through what
// navigation_allowed lets through: the shell's own schemes, and http or https on localhost, the
// built-in-content host, the listed hosts exactly and strict subdomains of the parent domains.
// Also blocks the shell's built-in content as a child frame's document. It never lets through
// more than the policy does; the navigation hook still decides each URL
// the engine reports (and hands refused web links to the default handler). Pure.
std::string main_frame_rules(const BrandProfile& profile);

}  // namespace orvane::policy
