# Command sets (reading, writing, planning, sending) and morvanectl, the
# command-line program that applies them: no toolkit, the same on every platform.

# The libraries' headers, copied in alone: a cross build must not see the host's other headers.
foreach(header_dir toml++)
  find_path(MORVANE_${header_dir}_ROOT ${header_dir} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(COPY ${MORVANE_${header_dir}_ROOT}/${header_dir} DESTINATION ${CMAKE_BINARY_DIR}/third_party)
endforeach()

add_library(morvane_commandset STATIC
  src/commandset/apply_job.cpp
  src/commandset/apply_report.cpp
  src/commandset/apply_run.cpp
  src/commandset/command_set.cpp
  src/commandset/command_set_file.cpp
  src/commandset/device_list.cpp
  src/commandset/set_diff.cpp
  src/commandset/set_plan.cpp
  src/commandset/set_sender.cpp
  src/commandset/target.cpp
  src/commandset/text_file.cpp
  src/log/traffic_file_writer.cpp
)
target_include_directories(morvane_commandset SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/third_party)
target_link_libraries(morvane_commandset PUBLIC morvane_logic)

add_executable(morvanectl src/ctl/main.cpp src/ctl/ctl_request.cpp src/ctl/ctl_apply.cpp src/ctl/ctl_show.cpp
  src/ctl/report_file.cpp)
target_link_libraries(morvanectl PRIVATE morvane_commandset)
if(WIN32)
  target_link_options(morvanectl PRIVATE -municode)
else()
  # A command-line program is started once per command, often from scripts in
  # loops: the C++ runtime linked in saves loading and binding it at every start.
  # Unused code left out, so that less of the program is mapped at each start.
  target_link_options(morvanectl PRIVATE -static-libstdc++ -static-libgcc -Wl,--gc-sections)
endif()
