# The Windows build: programs linked statically, so each needs nothing beside
# the system's own libraries.
add_link_options(-static -static-libgcc -static-libstdc++)
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
# The C runtime's thread-safe time conversions under their POSIX names.
target_compile_definitions(morvane_core PUBLIC _POSIX_THREAD_SAFE_FUNCTIONS=200112L)

# The window's logic on Windows Sockets and Windows serial communications.
add_library(morvane_logic STATIC ${MORVANE_LOGIC_SOURCES}
  src/transport/windows/client_sock.cpp
  src/transport/windows/serial_port.cpp
  src/transport/windows/wake_signal.cpp
)
target_include_directories(morvane_logic PUBLIC src/transport/windows)
target_link_libraries(morvane_logic PUBLIC morvane_core Threads::Threads ws2_32)

# ctest runs each Windows program under Wine, in the build's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh)

if(MORVANE_BUILD_TESTS)
  add_subdirectory(tests/core)
  add_subdirectory(fuzz)
endif()
