# ada, the WHATWG URL parser: an installed package first, else the verified amalgamation that
# scripts/fetch-ada placed in .deps/ada-2.7.4 (never committed).
find_package(ada CONFIG QUIET)
if(TARGET ada::ada)
  message(STATUS "ada: using installed package ${ada_DIR}")
  orvane_library(ada INTERFACE)
  target_link_libraries(orvane_ada INTERFACE ada::ada)
else()
  set(ORVANE_ADA_DIR "${PROJECT_SOURCE_DIR}/.deps/ada-2.7.4" CACHE PATH
      "Folder holding ada 2.7.4's ada.h and ada.cpp")
  set(_ada_expected_h 613de240b858818d60e3b7556f8ccff981351fa6cfc65d825f5c895fac5a436d)
  set(_ada_expected_cpp 8fd71e4f8e76fa9a585dcaf7f8156f883be3a1933707685854e1ef0342a27b81)
  foreach(_f ada.h ada.cpp)
    if(NOT EXISTS "${ORVANE_ADA_DIR}/${_f}")
      message(FATAL_ERROR "ada: ${ORVANE_ADA_DIR}/${_f} is missing; run scripts/fetch-ada")
    endif()
  endforeach()
  file(SHA256 "${ORVANE_ADA_DIR}/ada.h" _ada_h)
  file(SHA256 "${ORVANE_ADA_DIR}/ada.cpp" _ada_cpp)
  if(NOT _ada_h STREQUAL _ada_expected_h OR NOT _ada_cpp STREQUAL _ada_expected_cpp)
    message(FATAL_ERROR "ada: SHA-256 mismatch in ${ORVANE_ADA_DIR} (ada.h ${_ada_h}, ada.cpp "
                        "${_ada_cpp}); these are not ada 2.7.4's files. Delete the folder and "
                        "run scripts/fetch-ada")
  endif()
  # Third-party code: built as shipped, without our warning flags.
  orvane_library(ada STATIC THIRD_PARTY "${ORVANE_ADA_DIR}/ada.cpp")
  target_include_directories(orvane_ada SYSTEM PUBLIC "${ORVANE_ADA_DIR}")
  target_compile_features(orvane_ada PUBLIC cxx_std_20)
endif()
