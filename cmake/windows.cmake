# The Windows build: programs linked statically, so each needs nothing beside
# the system's own libraries.
add_link_options(-static -static-libgcc -static-libstdc++)
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
# The C runtime's thread-safe time conversions under their POSIX names.
target_compile_definitions(morvane_base PUBLIC _POSIX_THREAD_SAFE_FUNCTIONS=200112L)

# The links on Windows Sockets and Windows serial communications.
add_library(morvane_transport STATIC ${MORVANE_TRANSPORT_SOURCES}
  src/transport/windows/atomic_file.cpp
  src/transport/windows/can_adapter_ports.cpp
  src/transport/windows/client_sock.cpp
  src/transport/windows/file_identity.cpp
  src/transport/windows/present_serial_ports.cpp
  src/transport/windows/serial_port.cpp
  src/transport/windows/tcp_stream.cpp
  src/transport/windows/system_error_text.cpp
  src/transport/windows/utf16_text.cpp
  src/transport/windows/wake_signal.cpp
)
target_include_directories(morvane_transport PUBLIC src/transport/windows)
target_link_libraries(morvane_transport PUBLIC morvane_protocol Threads::Threads ws2_32 setupapi advapi32)
include(cmake/commandset.cmake)
add_library(morvane_window_logic STATIC ${MORVANE_WINDOW_LOGIC_SOURCES})
target_link_libraries(morvane_window_logic PUBLIC morvane_commandset)
include(cmake/sim.cmake)

# The program: the window on the platform's own dialog controls.
enable_language(RC)
add_library(morvane_win32 STATIC
  src/win32/about_box.cpp
  src/win32/console_answer.cpp
  src/win32/apply_set_window.cpp
  src/win32/set_files.cpp
  src/win32/app.cpp
  src/win32/dialog_template.cpp
  src/win32/dpi.cpp
  src/win32/main_window.cpp
  src/win32/port_settings_window.cpp
  src/win32/scrolled_content.cpp
  src/win32/traffic_log_window.cpp
  src/win32/wide_text.cpp
  src/win32/window_class.cpp
  src/win32/window_scale.cpp
  src/win32/win32_form.cpp
)
target_link_libraries(morvane_win32 PUBLIC morvane_window_logic user32 gdi32 comctl32 comdlg32 shell32)
add_executable(morvane WIN32 src/win32/main.cpp src/win32/morvane.rc)
target_link_libraries(morvane PRIVATE morvane_win32)
target_link_options(morvane PRIVATE -municode)
include(cmake/windows_resources.cmake)

# ctest runs each Windows program under Wine, in the build's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh)

if(MORVANE_BUILD_TESTS)
  add_subdirectory(tests/core)
  add_subdirectory(tests/logic)
  add_subdirectory(tests/commandset)
  add_subdirectory(tests/sim)
  add_subdirectory(tests/win32)
  add_subdirectory(fuzz)
endif()
