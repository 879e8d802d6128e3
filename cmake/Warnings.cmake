option(ORVANE_WERROR "Treat warnings as errors" OFF)

# Applied per target: no directory-wide flags. C and C++ only: a resource script's compiler
# takes none of them.
function(orvane_warnings target)
  set(flags -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  if(ORVANE_WERROR)
    list(APPEND flags -Werror)
  endif()
  target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:C,CXX>:${flags}>")
endfunction()

# One library of the tree: orvane_<name> with the alias orvane::<name> (a MODULE, loaded rather
# than linked, gets none) and, when it compiles anything of ours, the warnings above.
#   orvane_library(<name> STATIC|OBJECT|MODULE|INTERFACE [THIRD_PARTY] [<source>...])
# THIRD_PARTY: sources built as shipped, with their warnings silenced (-w) instead.
function(orvane_library name kind)
  cmake_parse_arguments(ARG "THIRD_PARTY" "" "" ${ARGN})
  add_library(orvane_${name} ${kind} ${ARG_UNPARSED_ARGUMENTS})
  if(NOT kind STREQUAL "MODULE")
    add_library(orvane::${name} ALIAS orvane_${name})
  endif()
  if(kind STREQUAL "INTERFACE")
    return()
  elseif(ARG_THIRD_PARTY)
    target_compile_options(orvane_${name} PRIVATE -w)
  else()
    orvane_warnings(orvane_${name})
  endif()
endfunction()
