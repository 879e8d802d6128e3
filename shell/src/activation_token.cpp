#include "shell/activation_token.h"

#include <utility>

namespace shell {
namespace {

std::string& held() {
  static std::string token;
  return token;
}

}  // namespace

void set_activation_token(std::string token) { held() = std::move(token); }

std::string take_activation_token() { return std::exchange(held(), std::string()); }

}  // namespace shell
