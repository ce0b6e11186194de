# The hardening Debian builds its own packages with (dpkg-buildflags on
# bookworm): fortified C library calls, stack protector and stack-clash
# protection, control-flow protection on x86, and relocations made read-only
# and resolved at start (relro, bindnow). Position-independent executables
# are the compiler's default on Debian.
option(VELMARIS_HARDENING "Build with Debian's hardening flags" ON)
if(VELMARIS_HARDENING AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT WIN32)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
    add_compile_options(-fcf-protection)
  endif()
  # Fortified calls need optimisation; an unoptimised build would only warn.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
