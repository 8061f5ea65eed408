# The Debian packages: `cpack -G DEB` in the build folder writes lumetto-batch (the
# command-line tool) and, when the window is built, lumetto. Each holds one install
# component (batch, window), installed under /usr; they share no file, so either goes alone.

set(CPACK_PACKAGE_CONTACT "Lumetto project <lumetto@users.noreply.github.com>" CACHE STRING
    "Maintainer named in the packages")

set(lumetto_components batch)
if(LUMETTO_GUI)
  list(APPEND lumetto_components window)
endif()
set(CPACK_DEBIAN_BATCH_PACKAGE_NAME lumetto-batch)
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME lumetto)

# Debian keeps manual pages and changelogs compressed, reproducibly (-n: no name or time).
find_program(LUMETTO_GZIP gzip)
function(lumetto_gzipped source result)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${name}.gz
    COMMAND ${LUMETTO_GZIP} -9 -n -c ${source} > ${name}.gz
    DEPENDS ${source})
  add_custom_target(lumetto_gzip_${name} ALL DEPENDS ${name}.gz)
  set(${result} ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz PARENT_SCOPE)
endfunction()

configure_file(packaging/changelog.in changelog @ONLY)
if(LUMETTO_GZIP)
  # The batch tool's manual page is made in the build.
  lumetto_gzipped(${PROJECT_BINARY_DIR}/cli/lumetto-batch.1 batch_page)
  install(FILES ${batch_page} DESTINATION share/man/man1 COMPONENT batch)
  if(LUMETTO_GUI)
    lumetto_gzipped(${PROJECT_SOURCE_DIR}/app/Lumetto.1 window_page)
    install(FILES ${window_page} DESTINATION share/man/man1 COMPONENT window)
  endif()
  lumetto_gzipped(${CMAKE_CURRENT_BINARY_DIR}/changelog changelog_gz)
endif()
# Debian wants each package's copyright and changelog in its own doc folder.
foreach(component IN LISTS lumetto_components)
  string(TOUPPER ${component} upper)
  set(doc share/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(FILES packaging/copyright DESTINATION ${doc} COMPONENT ${component})
  if(LUMETTO_GZIP)
    install(FILES ${changelog_gz} DESTINATION ${doc} COMPONENT ${component})
  endif()
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${lumetto_components})
set(CPACK_PACKAGE_NAME lumetto)
set(CPACK_PACKAGE_VENDOR "Lumetto project")
# No CPACK_PACKAGE_DESCRIPTION_SUMMARY: each package's first line is its own summary.
set(CPACK_DEBIAN_BATCH_DESCRIPTION
    "command-line photo effects for JPEG, HEIC, PNG, WebP and TIFF pictures
lumetto-batch applies the effects of Lumetto (るめっと) to many pictures
from the command line: each picture (JPEG, HEIC/HEIF, AVIF, PNG, WebP,
TIFF, BMP or PPM), reduced if asked, goes through the effects given in
order (sharpen, pencil drawing, soften, hue/saturation/value, automatic
levels, decorative frames, glass tiles) and is written as a new JPEG, BMP
or PPM file, the same bytes the window saves with the same values.

It needs no display and no window toolkit.")
set(CPACK_DEBIAN_WINDOW_DESCRIPTION
    "small photo-retouching tool
Lumetto (るめっと) opens one picture (JPEG, HEIC/HEIF, AVIF, PNG, WebP,
TIFF, BMP or PPM), reduced to 1/1, 1/2, 1/4 or 1/8 of its size, applies
one of seven effects (sharpen, pencil drawing, soften, hue/saturation/
value, automatic levels, decorative frames, glass tiles) and saves the
result as a new JPEG file.

The same effects are applied to many files from the command line by
lumetto-batch, in a package of its own.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://lumetto.github.io/)
# Both come from the one source, whose changelog they carry.
set(CPACK_DEBIAN_BATCH_PACKAGE_SOURCE lumetto)
# The libraries come from the programs themselves (dpkg-shlibdeps). The dialogs are laid
# out with the Japanese font, but the window starts without it; recipes the window saves
# are run by lumetto-batch.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libheif is loaded when a HEIF file is met, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_BATCH_PACKAGE_DEPENDS libheif1)
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS libheif1)
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_WINDOW_PACKAGE_SUGGESTS lumetto-batch)
include(CPack)
