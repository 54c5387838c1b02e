# Run by cpack after it has packed (CPACK_POST_BUILD_SCRIPTS). The DEB generator gives each member
# of the .deb's ar archive (debian-binary, control.tar.gz, data.tar.gz) the mode of the temporary
# file it packed, and so the umask of whoever builds: this writes 100644 into each member's
# header, as dpkg-deb does, so that every umask gives the same bytes.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" size)
  file(READ "${package}" magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${package} is no ar archive")
  endif()
  # Each member: a header of 60 bytes (name 16, time 12, owner 6, group 6, mode 8, size 10, "`\n"),
  # then its bytes, padded to an even length.
  set(at 8)
  while(at LESS size)
    file(READ "${package}" header OFFSET ${at} LIMIT 60)
    string(SUBSTRING "${header}" 40 8 mode)
    string(SUBSTRING "${header}" 48 10 length)
    string(STRIP "${length}" length)
    if(NOT length MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at byte ${at}")
    endif()
    if(NOT mode STREQUAL "100644  ")
      math(EXPR mode_at "${at} + 40")
      file(WRITE "${package}.mode" "100644  ")
      execute_process(COMMAND dd if=${package}.mode of=${package} bs=1 seek=${mode_at} conv=notrunc
                      status=none COMMAND_ERROR_IS_FATAL ANY)
      file(REMOVE "${package}.mode")
    endif()
    math(EXPR at "${at} + 60 + ${length} + ${length} % 2")
  endwhile()
endforeach()
