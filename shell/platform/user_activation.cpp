#include "user_activation.h"

namespace shell {

UserActivation& user_activation() {
  static UserActivation activation;
  return activation;
}

}  // namespace shell
