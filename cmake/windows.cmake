# The Windows build: programs linked statically, so each needs nothing beside
# the system's own libraries.
add_link_options(-static -static-libgcc -static-libstdc++)
# The C runtime's thread-safe time conversions under their POSIX names.
target_compile_definitions(morvane_core PUBLIC _POSIX_THREAD_SAFE_FUNCTIONS=200112L)

# ctest runs each Windows program under Wine, in the build's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh)

if(MORVANE_BUILD_TESTS)
  add_subdirectory(tests/core)
  add_subdirectory(fuzz)
endif()
