# The brands' host names are build-time constants supplied with the deployment. Each must be a
# valid lower-case DNS name: the policy compares hosts byte for byte with what the URL parser
# gives, and the parser lower-cases the hosts of https URLs.
set(ORVANE_FUNDED_APP_HOST "app.talvernfunded.com" CACHE STRING "Funded brand: web-application host (primary)")
set(ORVANE_FUNDED_DOMAIN "talvernfunded.com" CACHE STRING "Funded brand: bare domain (its www form is allowed too)")
set(ORVANE_NORVUE_DOMAIN "norvue.com" CACHE STRING "Norvue: bare domain (primary; its www form is allowed too)")
set(ORVANE_NORVUE_ALT_HOST "norvue-web.vercel.app" CACHE STRING "Norvue: alternate deployment host")
set(ORVANE_PAYMENT_DOMAIN "stripe.com" CACHE STRING "Norvue: payment provider's parent domain")
set(ORVANE_DEFAULT_APP_HOST "trader.orvane.io" CACHE STRING "Orvane Trader: web-application host (primary)")
set(ORVANE_DEFAULT_ALT_HOST "orvane-trader.vercel.app" CACHE STRING "Orvane Trader: alternate deployment host")

set(_orvane_host_vars ORVANE_FUNDED_APP_HOST ORVANE_FUNDED_DOMAIN ORVANE_NORVUE_DOMAIN
    ORVANE_NORVUE_ALT_HOST ORVANE_PAYMENT_DOMAIN ORVANE_DEFAULT_APP_HOST ORVANE_DEFAULT_ALT_HOST)
# Labels of 1-63 letters, digits and inner hyphens, at least two labels, at most 253 bytes.
set(_label "[a-z0-9]([a-z0-9-]*[a-z0-9])?")
foreach(_var IN LISTS _orvane_host_vars)
  set(_host "${${_var}}")
  string(LENGTH "${_host}" _len)
  set(_ok FALSE)
  if(_host MATCHES "^${_label}(\\.${_label})+$" AND _len LESS_EQUAL 253)
    set(_ok TRUE)
    string(REPLACE "." ";" _labels "${_host}")
    foreach(_l IN LISTS _labels)
      string(LENGTH "${_l}" _ll)
      if(_ll GREATER 63)
        set(_ok FALSE)
      endif()
    endforeach()
  endif()
  if(NOT _ok)
    message(FATAL_ERROR "${_var} = \"${_host}\" is not a valid lower-case DNS host name")
  endif()
endforeach()

configure_file("${CMAKE_CURRENT_LIST_DIR}/brand_hosts.h.in"
               "${PROJECT_BINARY_DIR}/generated/policy/brand_hosts.h" @ONLY)
orvane_library(brand_hosts INTERFACE)
target_include_directories(orvane_brand_hosts INTERFACE "${PROJECT_BINARY_DIR}/generated")
