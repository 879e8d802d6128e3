# Writes the packaged desktop entry with the installed program in Exec (run at install time).
#   ORVANE_ENTRY_TEMPLATE    the .desktop.in with @EXEC@
#   ORVANE_ENTRY_OUTPUT      where to write it
#   ORVANE_ENTRY_EXECUTABLE  the program's absolute installed path
# Exec quoting follows the Desktop Entry rules, as the client's own per-user entry does: an
# argument with a reserved character goes in double quotes with " ` $ \ escaped, every % is
# doubled, and the key file's escaping doubles the backslashes on top.
set(_exec "${ORVANE_ENTRY_EXECUTABLE}")
if(NOT _exec MATCHES "^[A-Za-z0-9_./+,@=:-]+$")
  string(REPLACE "\\" "\\\\" _exec "${_exec}")
  string(REPLACE "\"" "\\\"" _exec "${_exec}")
  string(REPLACE "`" "\\`" _exec "${_exec}")
  string(REPLACE "$" "\\$" _exec "${_exec}")
  set(_exec "\"${_exec}\"")
endif()
string(REPLACE "%" "%%" _exec "${_exec}")
string(REPLACE "\\" "\\\\" _exec "${_exec}")
if(_exec MATCHES "[\n\r\t]")
  message(FATAL_ERROR "the install prefix holds a control character: ${ORVANE_ENTRY_EXECUTABLE}")
endif()
set(EXEC "${_exec}")
configure_file("${ORVANE_ENTRY_TEMPLATE}" "${ORVANE_ENTRY_OUTPUT}" @ONLY)
