#include "config/grants.h"

namespace orvane::config {

// Empty on purpose: a grant here would let page scripts drive windows, deep links or the opener.
std::vector<shell::Capability> capabilities() { return {}; }

}  // namespace orvane::config
