# The Windows artefacts: a per-user NSIS installer (packaging/windows/installer.nsi) and a
# portable zip of the same files, each with its SHA-256 beside it (`sha256sum -c` reads it).
#
#   orvane_windows_packages(TARGET <name> DIRECTORY <dir> CLIENT <target> [VERSION <v>] [ALL])
#
# writes <dir>/<package>-<version>-x64-setup.exe, <dir>/<package>-<version>-x64-portable.zip and
# their .sha256 files. The names, version and identifier are the build's constants
# (config/identity.h), the files are what the client ships with: the executable, the SDK's
# WebView2Loader.dll, the client's licence and the configured SDK's LICENSE.txt and NOTICE.txt
# (its redistribution terms). VERSION and CLIENT are for the tests' older build.
# Needs ORVANE_MAKENSIS, ORVANE_PYTHON3, the target orvane-setup-helper and the WebView2 SDK
# variables.

function(orvane_windows_packages)
  cmake_parse_arguments(ARG "ALL" "TARGET;DIRECTORY;CLIENT;VERSION" "" ${ARGN})
  set(identity_header "${PROJECT_SOURCE_DIR}/src/config/include/config/identity.h")
  file(STRINGS "${identity_header}" identity REGEX "constexpr std::string_view k[A-Za-z]+ = \"")
  foreach(line IN LISTS identity)
    if(line MATCHES "std::string_view (k[A-Za-z]+) = \"([^\"]*)\"")
      set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  foreach(name kProductName kVersion kIdentifier kPackageName kDeepLinkScheme)
    if(NOT DEFINED ${name})
      message(FATAL_ERROR "Windows installer: no ${name} in ${identity_header}")
    endif()
  endforeach()
  # The executable's version resource carries the project's version; the installer the client's.
  if(NOT kVersion STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "Windows installer: config/identity.h says version "
                        "${kVersion}, the project ${PROJECT_VERSION}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${identity_header}")
  set(version "${kVersion}")
  if(ARG_VERSION)
    set(version "${ARG_VERSION}")
  endif()
  if(NOT version MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "Windows installer: version ${version} is not major.minor.patch")
  endif()
  set(product "${kProductName}")
  set(base "${kPackageName}-${version}-x64")
  set(dir "${ARG_DIRECTORY}")
  set(stage "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}-stage")
  get_property(publisher GLOBAL PROPERTY ORVANE_WIN32_COMPANY)

  # name in the installation folder | source
  set(files
    "${kPackageName}.exe|$<TARGET_FILE:${ARG_CLIENT}>"
    "WebView2Loader.dll|${ORVANE_WEBVIEW2_LOADER}"
    "LICENSE.txt|${PROJECT_SOURCE_DIR}/LICENSE"
    "WebView2-LICENSE.txt|${ORVANE_WEBVIEW2_SDK}/LICENSE.txt")
  if(EXISTS "${ORVANE_WEBVIEW2_SDK}/NOTICE.txt")
    list(APPEND files "WebView2-NOTICE.txt|${ORVANE_WEBVIEW2_SDK}/NOTICE.txt")
  endif()
  if(NOT EXISTS "${ORVANE_WEBVIEW2_SDK}/LICENSE.txt")
    message(FATAL_ERROR "Windows installer: the WebView2 SDK has no LICENSE.txt "
                        "(${ORVANE_WEBVIEW2_SDK})")
  endif()

  set(copy_commands)
  set(sources)
  set(names)
  set(manifest "")
  set(install_nsh "")
  set(uninstall_nsh "")
  foreach(entry IN LISTS files)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 name)
    list(GET entry 1 source)
    list(APPEND names "${name}")
    list(APPEND sources "${source}")
    list(APPEND copy_commands COMMAND "${CMAKE_COMMAND}" -E copy "${source}"
                                      "${stage}/${product}/${name}")
    string(APPEND install_nsh
      "ClearErrors\nFile \"/oname=${name}\" \"${stage}/${product}/${name}\"\n"
      "!insertmacro StopOnWriteError \"$INSTDIR\\${name}\"\n")
    string(APPEND uninstall_nsh "Delete \"$INSTDIR\\${name}\"\n")
    string(APPEND manifest "${name}|${source}\n")
  endforeach()
  file(GENERATE OUTPUT "${stage}/files.nsh" CONTENT "${install_nsh}")
  file(GENERATE OUTPUT "${stage}/uninstall-files.nsh" CONTENT "${uninstall_nsh}")
  # What the tests compare the installed and zipped files with.
  file(GENERATE OUTPUT "${stage}/files.txt" CONTENT "${manifest}")

  set(setup "${dir}/${base}-setup.exe")
  set(zip "${dir}/${base}-portable.zip")
  set(nsi "${PROJECT_SOURCE_DIR}/packaging/windows/installer.nsi")
  set(zipped)
  foreach(name IN LISTS names)
    list(APPEND zipped "${product}/${name}")
  endforeach()
  add_custom_command(
    OUTPUT "${setup}" "${setup}.sha256" "${zip}" "${zip}.sha256"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${stage}/${product}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${stage}/${product}"
    ${copy_commands}
    COMMAND "${ORVANE_MAKENSIS}" -V2 -NOCD
            "-DPRODUCT=${product}" "-DVERSION=${version}" "-DVERSION4=${version}.0"
            "-DIDENTIFIER=${kIdentifier}" "-DEXE=${kPackageName}.exe"
            "-DSCHEME=${kDeepLinkScheme}" "-DPUBLISHER=${publisher}"
            "-DSTAGE=${stage}" "-DHELPER=$<TARGET_FILE:orvane-setup-helper>"
            "-DICON=${ORVANE_WIN32_ICON}" "-DOUTFILE=${setup}" "${nsi}"
    # Entries in a fixed order with a fixed time: the same files give the same zip.
    COMMAND "${ORVANE_PYTHON3}" "${PROJECT_SOURCE_DIR}/packaging/windows/make_zip.py" "${zip}"
            "${stage}" ${zipped}
    COMMAND "${CMAKE_COMMAND}" -DFILE=${setup} -P "${PROJECT_SOURCE_DIR}/cmake/WriteSha256.cmake"
    COMMAND "${CMAKE_COMMAND}" -DFILE=${zip} -P "${PROJECT_SOURCE_DIR}/cmake/WriteSha256.cmake"
    DEPENDS ${ARG_CLIENT} ${sources} "${nsi}" "${stage}/files.nsh" "${stage}/uninstall-files.nsh"
            orvane-setup-helper "${ORVANE_WIN32_ICON}" "${PROJECT_SOURCE_DIR}/cmake/WriteSha256.cmake"
            "${PROJECT_SOURCE_DIR}/packaging/windows/make_zip.py"
    COMMENT "Windows installer and portable zip: ${base}"
    VERBATIM)
  set(all)
  if(ARG_ALL)
    set(all ALL)
  endif()
  add_custom_target(${ARG_TARGET} ${all} DEPENDS "${setup}" "${zip}")
  set_target_properties(${ARG_TARGET} PROPERTIES ORVANE_SETUP "${setup}" ORVANE_ZIP "${zip}"
    ORVANE_FILES "${stage}/files.txt")
endfunction()
