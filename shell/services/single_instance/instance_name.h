// The name under which one bundle identifier's instance is found (lock, socket, mutex).
#pragma once

#include <string>
#include <string_view>

namespace shell::single_instance {

// A file-name-safe stem for `identifier`: ASCII letters, digits, '.', '-' and '_' only, never
// starting with '.', at most 48 characters. Identifiers that had to be changed (or shortened)
// get a hash of the original appended, so two identifiers never share a stem by sanitising.
std::string instance_file_stem(std::string_view identifier);

}  // namespace shell::single_instance
