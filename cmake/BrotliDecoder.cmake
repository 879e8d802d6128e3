# The Brotli decoder for the Windows build: brotli 1.0.7's C sources, which scripts/fetch-brotli
# placed in .deps/brotli-1.0.7 (never committed), checked file by file against
# cmake/brotli-1.0.7.sha256. Linux uses Debian's libbrotlidec.
set(ORVANE_BROTLI_DIR "${PROJECT_SOURCE_DIR}/.deps/brotli-1.0.7" CACHE PATH
    "Folder holding brotli 1.0.7's decoder sources (c/common, c/dec, c/include)")
file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/brotli-1.0.7.sha256" _brotli_sums)
set(_brotli_sources)
foreach(_line IN LISTS _brotli_sums)
  string(REGEX MATCH "^([0-9a-f]+)  (.+)$" _m "${_line}")
  set(_want "${CMAKE_MATCH_1}")
  set(_file "${ORVANE_BROTLI_DIR}/${CMAKE_MATCH_2}")
  if(NOT EXISTS "${_file}")
    message(FATAL_ERROR "brotli: ${_file} is missing; run scripts/fetch-brotli")
  endif()
  file(SHA256 "${_file}" _got)
  if(NOT _got STREQUAL _want)
    message(FATAL_ERROR "brotli: SHA-256 mismatch for ${_file} (${_got}); not brotli 1.0.7's "
                        "file. Delete ${ORVANE_BROTLI_DIR} and run scripts/fetch-brotli")
  endif()
  if(_file MATCHES "\\.c$")
    list(APPEND _brotli_sources "${_file}")
  endif()
endforeach()
# Third-party code: built as shipped, without our warning flags.
orvane_library(brotlidec STATIC THIRD_PARTY ${_brotli_sources})
target_include_directories(orvane_brotlidec SYSTEM PUBLIC "${ORVANE_BROTLI_DIR}/c/include")
