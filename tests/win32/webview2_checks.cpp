// Pure decisions of the WebView2 backend that need the SDK's header, run under Wine.
#include <cstdio>
#include <string>

#include "check.h"
#include "web_error_status.h"

namespace {

int check_network_failures() {
  struct Case {
    COREWEBVIEW2_WEB_ERROR_STATUS status;
    const char* name;
    bool network;
  };
#define CASE(Name, network) \
  { COREWEBVIEW2_WEB_ERROR_STATUS_##Name, #Name, network }
  const Case cases[] = {
      CASE(HOST_NAME_NOT_RESOLVED, true),
      CASE(CANNOT_CONNECT, true),
      CASE(CONNECTION_ABORTED, true),
      CASE(CONNECTION_RESET, true),
      CASE(DISCONNECTED, true),
      CASE(TIMEOUT, true),
      CASE(SERVER_UNREACHABLE, true),
      // Our own refusals, and a navigation that another replaced, complete so.
      CASE(OPERATION_CANCELED, false),
      // What a page the server answered with an HTTP error status reports.
      CASE(UNKNOWN, false),
      CASE(CERTIFICATE_COMMON_NAME_IS_INCORRECT, false),
      CASE(CERTIFICATE_EXPIRED, false),
      CASE(CERTIFICATE_IS_INVALID, false),
      CASE(ERROR_HTTP_INVALID_SERVER_RESPONSE, false),
      CASE(REDIRECT_FAILED, false),
      CASE(UNEXPECTED_ERROR, false),
      CASE(VALID_AUTHENTICATION_CREDENTIALS_REQUIRED, false),
  };
#undef CASE
  for (const Case& c : cases) {
    WIN32_CHECK(shell::win32::is_network_failure(c.status) == c.network,
                std::string(c.name) + (c.network ? " is a network failure" : " is not one"));
  }
  return win32_test::exit_status();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string group = argc > 1 ? argv[1] : "";
  if (group == "network-failures") return check_network_failures();
  std::fprintf(stderr, "unknown check group \"%s\"\n", group.c_str());
  return 64;
}
