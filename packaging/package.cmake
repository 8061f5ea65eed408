# The Debian package of both programs: `cpack -G DEB` in the build folder. What goes in is
# what `cmake --install` puts under the prefix; the package installs it under /usr.

set(CPACK_PACKAGE_CONTACT "Lumetto project <lumetto@users.noreply.github.com>" CACHE STRING
    "Maintainer named in the package")

# Debian keeps manual pages and changelogs compressed, reproducibly (-n: no name or time).
find_program(LUMETTO_GZIP gzip)
function(lumetto_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${name}.gz
    COMMAND ${LUMETTO_GZIP} -9 -n -c ${source} > ${name}.gz
    DEPENDS ${source})
  add_custom_target(lumetto_gzip_${name} ALL DEPENDS ${name}.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz DESTINATION ${destination})
endfunction()

if(LUMETTO_GZIP)
  # The manual pages; the batch tool's is made in the build.
  lumetto_install_gzipped(${PROJECT_SOURCE_DIR}/app/Lumetto.1 share/man/man1)
  lumetto_install_gzipped(${PROJECT_BINARY_DIR}/cli/lumetto-batch.1 share/man/man1)
  configure_file(packaging/changelog.in changelog @ONLY)
  lumetto_install_gzipped(${CMAKE_CURRENT_BINARY_DIR}/changelog share/doc/lumetto)
endif()
install(FILES packaging/copyright DESTINATION share/doc/lumetto)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumetto)
set(CPACK_PACKAGE_VENDOR "Lumetto project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small photo-retouching tool for JPEG pictures")
set(CPACK_PACKAGE_DESCRIPTION
    "Lumetto (るめっと) opens one JPEG picture, decoded at 1/1, 1/2, 1/4
or 1/8 of its size, applies one of seven effects (sharpen, pencil
drawing, soften, hue/saturation/value, automatic levels, decorative
frames, glass tiles) and saves the result as a new JPEG file.
lumetto-batch applies the same effects to many files from the command
line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://lumetto.github.io/)
# The libraries come from the programs themselves (dpkg-shlibdeps); the Japanese font is
# what the dialogs are laid out with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-ipafont-gothic)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
include(CPack)
