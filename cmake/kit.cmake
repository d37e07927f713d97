# The door kit, installed for door authors: libgatewright.a (the library's
# floors: platform, console, watch, serial, session, term and door; not the
# game), the public headers of gatewright/, gatewright.pc and the CMake
# package Gatewright (find_package(Gatewright) gives Gatewright::gatewright).
# Included from cmake/install.cmake, after include(GNUInstallDirs).
# The Debian packages put it into libgatewright-dev (debian/*.install); the
# test kit is built with the tests only, so the packages have none.
option(LFALL_INSTALL_KIT "Build and install the door kit for door authors" ON)
if(NOT LFALL_INSTALL_KIT)
  return()
endif()

# One archive of the seven floor libraries' objects, merged by ar so nothing
# is compiled twice.
set(kit_floors lfall_platform lfall_console lfall_watch lfall_serial lfall_session lfall_term lfall_door)
set(kit_archive ${PROJECT_BINARY_DIR}/kit/libgatewright.a)
set(kit_script "CREATE ${kit_archive}\n")
foreach(floor ${kit_floors})
  string(APPEND kit_script "ADDLIB $<TARGET_FILE:${floor}>\n")
endforeach()
string(APPEND kit_script "SAVE\nEND\n")
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/kit/merge.mri CONTENT "${kit_script}")
add_custom_command(OUTPUT ${kit_archive}
                   COMMAND ${CMAKE_COMMAND} -E rm -f ${kit_archive}
                   COMMAND ${CMAKE_AR} -M < ${PROJECT_BINARY_DIR}/kit/merge.mri
                   COMMAND ${CMAKE_RANLIB} ${kit_archive}
                   DEPENDS ${kit_floors} ${PROJECT_BINARY_DIR}/kit/merge.mri
                   COMMENT "Merging the library's floors into libgatewright.a"
                   VERBATIM)
add_custom_target(gatewright_archive ALL DEPENDS ${kit_archive})

# What a program linking the archive needs besides it, in both files: the
# sanitizer runtime when the library was built with it, ncursesw and
# libtelnet (their pkg-config names, found again where the door is built).
set(kit_link_options "")
if(LFALL_SANITIZE)
  set(kit_link_options -fsanitize=address,undefined,float-cast-overflow)
endif()
list(JOIN kit_link_options " " kit_link_options_text)
if(kit_link_options_text)
  string(PREPEND kit_link_options_text " ")
endif()

# Both files find the prefix from where they are installed, so the kit may be
# installed under any prefix (cmake --install --prefix ...).
file(RELATIVE_PATH kit_pc_to_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
file(RELATIVE_PATH kit_cmake_to_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/cmake/Gatewright /prefix)
string(REGEX REPLACE "/$" "" kit_pc_to_prefix "${kit_pc_to_prefix}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/gatewright.pc.in ${PROJECT_BINARY_DIR}/kit/gatewright.pc @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/GatewrightConfig.cmake.in
               ${PROJECT_BINARY_DIR}/kit/GatewrightConfig.cmake @ONLY)
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kit/GatewrightConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)

install(FILES ${kit_archive} DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The test kit (testkit/), built with the tests.
if(TARGET gatewright_testkit)
  install(TARGETS gatewright_testkit ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
# The test kit's headers only with its library.
if(TARGET gatewright_testkit)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/gatewright/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/gatewright
          FILES_MATCHING PATTERN "*.h")
else()
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/gatewright/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/gatewright
          FILES_MATCHING PATTERN "*.h" PATTERN testkit EXCLUDE)
endif()
install(FILES ${PROJECT_BINARY_DIR}/kit/gatewright.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
install(FILES ${PROJECT_SOURCE_DIR}/docs/LIBRARY.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_BINARY_DIR}/kit/GatewrightConfig.cmake
              ${PROJECT_BINARY_DIR}/kit/GatewrightConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Gatewright)
