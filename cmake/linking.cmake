# How the programs are linked.
#
# A door starts once per caller and many run side by side, so what the
# dynamic linker does at every start (mapping each shared library, relocating
# its data, looking up its symbols) and the private pages it leaves in every
# process are a large part of a session's start-up time and memory. The
# programs therefore take ncurses, tinfo, libtelnet and zlib from their static
# archives and the C++ runtime from its static libstdc++ and libgcc; glibc
# alone stays shared. Interposing C library calls with LD_PRELOAD (the tests'
# fake modem) keeps working, since those calls still go through the shared
# libc.
#
# This is the one build: the tests, the benchmarks and the Debian packages
# all use it. Only the sanitizer and fuzz builds keep the shared libraries
# (their runtimes expect them).
if(LFALL_SANITIZE OR LFALL_FUZZ)
  set(lfall_static_deps OFF)
else()
  set(lfall_static_deps ON)
endif()

# The static archive of each library NAME in the list (lib<NAME>.a, searched
# in pkg-config's directories and then the compiler's), in the order given;
# a library with no archive (libdl, merged into libc) stays a plain -l.
function(lfall_static_archives out)
  set(found "")
  foreach(name ${ARGN})
    find_library(lfall_archive_${name} NAMES lib${name}.a
                 HINTS ${NCURSESW_STATIC_LIBRARY_DIRS} ${TELNET_STATIC_LIBRARY_DIRS})
    if(lfall_archive_${name})
      list(APPEND found ${lfall_archive_${name}})
    else()
      list(APPEND found ${name})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

if(lfall_static_deps)
  # libtelnet's archive uses zlib (MCCP compression) without saying so in
  # its pkg-config file.
  lfall_static_archives(ncurses_archives ${NCURSESW_STATIC_LIBRARIES})
  lfall_static_archives(telnet_archives ${TELNET_STATIC_LIBRARIES} z)
  set_property(TARGET PkgConfig::NCURSESW PROPERTY INTERFACE_LINK_LIBRARIES ${ncurses_archives})
  set_property(TARGET PkgConfig::TELNET PROPERTY INTERFACE_LINK_LIBRARIES ${telnet_archives})
endif()

# The C++ runtime of the three programs.
function(lfall_link_runtime target)
  if(lfall_static_deps)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
