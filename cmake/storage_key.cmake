# Turns FPR_INFO_STORAGE_KEY into generated/info_storage_key.h. The key goes by way of a header so
# that it is on no compiler's command line, and no message here may show it.
block()
  if(DEFINED FPR_INFO_STORAGE_KEY)
    set(key "${FPR_INFO_STORAGE_KEY}")
    set(origin FPR_INFO_STORAGE_KEY)
  else()
    set(origin ${PROJECT_BINARY_DIR}/development.key)
    if(NOT EXISTS ${origin})
      file(READ /dev/urandom key LIMIT 16 HEX)
      file(WRITE ${origin} ${key})
      file(CHMOD ${origin} PERMISSIONS OWNER_READ OWNER_WRITE)
    endif()
    file(READ ${origin} key)
    message(NOTICE
      "FPR_INFO_STORAGE_KEY is not set: using the random key kept in ${origin}.\n"
      "A shipped product must set its own key and keep it across updates.")
  endif()

  string(LENGTH "${key}" length)
  if(NOT length EQUAL 32 OR NOT key MATCHES "^[0-9A-Fa-f]+$")
    message(FATAL_ERROR
      "${origin} must be exactly 32 hex digits. Pass -DFPR_INFO_STORAGE_KEY=<digits>, or "
      "-UFPR_INFO_STORAGE_KEY to develop with a random key.")
  endif()

  # The digits give the bytes in order, and the words are little-endian.
  set(header "#pragma once\n\n#include \"uefi/types.h\"\n\n")
  foreach(index RANGE 3)
    math(EXPR start "${index} * 8")
    string(SUBSTRING ${key} ${start} 8 word)
    string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\3\\2\\1" word ${word})
    string(APPEND header "constexpr UINT32 FprKeyWord${index} = ${word};\n")
  endforeach()
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/info_storage_key.h CONTENT "${header}")
endblock()
