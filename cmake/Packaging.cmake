# The Debian package (make package): the three programs, the shared data,
# the manual pages and the package's documentation, built by CPack.

include(GNUInstallDirs)

# Manual pages and the changelog are shipped compressed with gzip -9n (no
# name or time stamp inside, so the package is reproducible).
find_program(LORA_GZIP gzip REQUIRED)
set(LORA_PACKAGE_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME})
set(lora_compressed)
foreach(source man/lorandix.1 man/bildmod.1 packaging/changelog)
  get_filename_component(name ${source} NAME)
  set(target ${PROJECT_BINARY_DIR}/package-files/${name}.gz)
  add_custom_command(
    OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/package-files
    COMMAND ${LORA_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/${source} > ${target}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND lora_compressed ${target})
endforeach()
add_custom_target(package_files ALL DEPENDS ${lora_compressed})
# lorapix shares the manual page of lorandix.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/package-files)
file(CREATE_LINK lorandix.1.gz ${PROJECT_BINARY_DIR}/package-files/lorapix.1.gz SYMBOLIC)

install(FILES ${PROJECT_BINARY_DIR}/package-files/lorandix.1.gz
              ${PROJECT_BINARY_DIR}/package-files/lorapix.1.gz
              ${PROJECT_BINARY_DIR}/package-files/bildmod.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/package-files/changelog.gz
              ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${LORA_PACKAGE_DOC_DIR})

# The programs stripped as dh_strip strips them: without the compiler's
# version notes (.comment, .note), which nothing needs at run time.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program $<TARGET_FILE_NAME:lorandix> $<TARGET_FILE_NAME:lorapix> $<TARGET_FILE_NAME:bildmod>)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/\${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

# Two builds of the same source give the same package: every file and
# member carries the date of the newest changelog entry, unless the caller
# sets SOURCE_DATE_EPOCH. CPack reads it from the environment while it
# packs; the project configuration file sets it there.
set(LORA_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LORA_CHANGELOG})
find_program(LORA_PARSECHANGELOG dpkg-parsechangelog)
set(LORA_SOURCE_DATE_EPOCH "")
if(LORA_PARSECHANGELOG)
  execute_process(COMMAND ${LORA_PARSECHANGELOG} -l ${LORA_CHANGELOG} -STimestamp
                  OUTPUT_VARIABLE LORA_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
set(LORA_CPACK_PROJECT_CONFIG ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
file(CONFIGURE OUTPUT ${LORA_CPACK_PROJECT_CONFIG} CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "@LORA_SOURCE_DATE_EPOCH@" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "@LORA_SOURCE_DATE_EPOCH@")
endif()
]] @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${LORA_CPACK_PROJECT_CONFIG})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_CONTACT "LORANDIX-Entwickler <lorandix@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: worked out by dpkg-shlibdeps from the libraries the programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded on first use only; without them the programs start and say what is
# missing when the feature is asked for.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libpng16-16, libchafa0, libglib2.0-0, libcups2, libcairo2, libfontconfig1, fonts-dejavu-core")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "costing sheet for book publishers, in the terminal")
set(CPACK_PACKAGE_DESCRIPTION "For one book title at a time the user fills in one calculation sheet (retail
price, copies sold, discount, costs, royalty terms, rates) and sees revenue,
cost blocks, contribution margin, profit, the up-front outlay and the
break-even prices and print runs. Each calculation is saved as a file of its
own; charts, a printed report and a help text come with it. The programs are
full-screen and keyboard-driven, with German texts, and read and write the
code page 437 calculation files of earlier versions.
.
lorandix is the general edition on an 80 x 25 sheet, lorapix the edition with
more fields and results on an 80 x 43 sheet, bildmod lists the display modes
the terminal offers. Both editions have command-line options that list a
folder of calculations, print one sheet or report, and compare variants.
.
Recommended libraries, each loaded only when its feature is first used:
libpng16-16 writes the chart picture, libchafa0 with libglib2.0-0 shows
charts in the terminal, libcups2 prints to the default print queue, libcairo2
and libfontconfig1 with fonts-dejavu-core write the report as PDF.")
include(CPack)
