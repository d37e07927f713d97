# The hardening Debian builds its packages with (dpkg-buildflags): a stack
# protector, checked string and memory functions, format string warnings
# and read-only relocations. Set here rather than by the packaging so that
# the programs the tests and benchmarks run are the ones the packages ship
# (debian/rules adds no flags of its own). The sanitizer and fuzz builds
# leave them out: _FORTIFY_SOURCE's checked functions stand in the way of
# the sanitizers' own, and it needs an optimised build.
if(NOT LFALL_SANITIZE AND NOT LFALL_FUZZ)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro)
endif()
