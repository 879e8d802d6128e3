# cmake -DFILE=<path> -P WriteSha256.cmake: writes <path>.sha256 in sha256sum's format.
file(SHA256 "${FILE}" _hash)
get_filename_component(_name "${FILE}" NAME)
file(WRITE "${FILE}.sha256" "${_hash}  ${_name}\n")
