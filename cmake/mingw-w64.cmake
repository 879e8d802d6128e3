# Cross-build for 64-bit Windows with Debian's MinGW-w64.
#
# The -posix variants are the ones with std::thread and std::mutex; everything is linked
# statically so the executables need no MinGW runtime DLLs next to them (under Wine or on a
# user's machine).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Libraries and headers come from the MinGW sysroot only; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# nlohmann-json is header-only but Debian ships it for the host only, and its package config
# points at /usr/include, which would put glibc's headers in front of MinGW's. Offer the same
# headers through a folder that holds nothing else.
if(NOT CMAKE_BINARY_DIR MATCHES "/CMakeFiles/CMakeScratch/" AND EXISTS /usr/include/nlohmann/json.hpp)
  set(_stage "${CMAKE_BINARY_DIR}/mingw-w64-host-headers")
  if(NOT EXISTS "${_stage}/include/nlohmann")
    file(MAKE_DIRECTORY "${_stage}/include")
    file(CREATE_LINK /usr/include/nlohmann "${_stage}/include/nlohmann" SYMBOLIC)
  endif()
  set(_cfg "${_stage}/cmake/nlohmann_json")
  if(NOT EXISTS "${_cfg}/nlohmann_jsonConfig.cmake")
    file(WRITE "${_cfg}/nlohmann_jsonConfig.cmake"
         "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
         "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
         "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES\n"
         "    INTERFACE_INCLUDE_DIRECTORIES \"${_stage}/include\")\n"
         "endif()\n")
    file(COPY /usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake
         DESTINATION "${_cfg}")
  endif()
  set(nlohmann_json_DIR "${_cfg}" CACHE PATH "nlohmann-json for the MinGW build")
endif()
