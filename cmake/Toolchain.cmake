# Compiler settings shared by every target.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()

add_compile_options(-Wall -Wextra)

# Each of some thirty test programs links the whole player: its debug
# sections compressed, and its relative relocations packed (a sanitized
# program has millions, one per check's source location), a build tree takes
# a fraction of the disk.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,--compress-debug-sections=zlib" ZERV_LINKER_COMPRESSES_DEBUG)
if(ZERV_LINKER_COMPRESSES_DEBUG)
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" ZERV_LINKER_PACKS_RELOCS)
if(ZERV_LINKER_PACKS_RELOCS)
  add_link_options(-Wl,-z,pack-relative-relocs)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Rooted script values trip this warning falsely.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-dangling-pointer>)
endif()

if(ZERV_SANITIZE)
  set(sanitizers ${ZERV_SANITIZE})
  # The undefined-behaviour set leaves out a number that no int holds
  # turned into an int; scripts can store such numbers anywhere.
  if(ZERV_SANITIZE MATCHES "undefined")
    string(APPEND sanitizers ",float-cast-overflow")
  endif()
  # Line tables are all a report's stack needs: with full debug information
  # each test program of a sanitized tree is over half a gigabyte.
  add_compile_options(-fsanitize=${sanitizers} -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=${sanitizers})
endif()
