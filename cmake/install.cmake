# Installation: the three programs, their manual pages, the guide and the
# sample configuration, drop file and puzzle files, in the usual GNU places.
#   cmake --install build [--prefix /usr/local]
# and the door kit (cmake/kit.cmake).
include(GNUInstallDirs)

install(TARGETS lfall topwipe lfall-watch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/lfall.1 ${PROJECT_SOURCE_DIR}/docs/topwipe.1
              ${PROJECT_SOURCE_DIR}/docs/lfall-watch.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/SYSOP.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# A sysop copies these into a door directory of their own; they are read-only here.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sample/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lfall/sample)

if(LFALL_TESTS)
  # Installs into a scratch prefix and checks the tree and the manual pages.
  add_test(NAME Install.TreeAndManualPages
           COMMAND sh ${PROJECT_SOURCE_DIR}/tests/install/check_install.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(Install.TreeAndManualPages PROPERTIES TIMEOUT 120)
endif()

# The door kit for door authors (library, headers, pkg-config, CMake package).
include(${PROJECT_SOURCE_DIR}/cmake/kit.cmake)
