# The compiler cache, when ccache is installed: a clean clone in another folder (CI's) reuses
# what the work tree compiled. Paths under the tree's top are made relative (base directory), the
# build folder's own path is left out of the hash, and the line tables name files relative to the
# top, so that the same source in two folders compiles to the same object. The precompiled
# headers are used through -include, which ccache can hash; it needs the pch_defines and
# time_macros sloppiness for them, and the include-file time checks off because a fresh clone's
# files (and the freshly made headers) are all new. Without ccache the build runs as before.
option(MIROLET_CCACHE "Compile through ccache when it is installed" ON)
find_program(MIROLET_CCACHE_PROGRAM ccache)
if(MIROLET_CCACHE AND MIROLET_CCACHE_PROGRAM)
  set(launcher
    ${CMAKE_COMMAND} -E env
    CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
    CCACHE_NOHASHDIR=1
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    ${MIROLET_CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
endif()
# Line tables and macros name files relative to the top in every build, cached or not.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)
