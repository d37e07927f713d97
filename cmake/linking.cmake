# How the programs are linked.
#
# A door starts once per caller and many run side by side, so what the
# dynamic linker does at every start (mapping each shared library, relocating
# its data, looking up its symbols) and the private pages it leaves in every
# process are a large part of a session's start-up time and memory. lfall,
# topwipe and lfall-watch are therefore linked wholly statically, glibc too:
# ncurses, tinfo, libtelnet and zlib from their static archives, the C++
# runtime from libstdc++ and libgcc, the C library from libc.a, as a static
# position-independent executable (-static-pie), so that the kernel still
# places it at a random address. No test reaches into them from outside: the
# clock and the modem lines the tests set are settings of the programs
# (LFALL_CLOCK, LFALL_MODEM_LINES), not preloaded libraries.
#
# Of what static glibc does differently, only the name service matters. The
# programs look up no user or group; the one name they look up is the host
# of CONNECT= (serial/connect_connection), with getaddrinfo told to use only
# /etc/hosts and DNS, the two services the static C library has built in.
# Any other service nsswitch.conf names (mdns, myhostname, resolve) would be
# loaded from the system's shared C library at run time, which works only
# with the very version the program was linked with. The linker still warns
# about getaddrinfo ("requires at run time the shared libraries from the
# glibc version used for linking"); with those two services it loads none.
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

# Each function and object in a section of its own, so that the link of the
# programs leaves out what nothing reaches (--gc-sections below): the parts
# of our units, libstdc++ and the archives a program never calls. A session
# touches most of what is left of the program's text, and the kernel maps
# it around each fault, so what is left out is also taken off every
# session's resident memory.
if(lfall_static_deps)
  add_compile_options(-ffunction-sections -fdata-sections)
endif()

# The three programs: wholly static, without the sections nothing reaches.
function(lfall_link_runtime target)
  if(lfall_static_deps)
    target_link_options(${target} PRIVATE -static-pie -Wl,--gc-sections)
  endif()
endfunction()
