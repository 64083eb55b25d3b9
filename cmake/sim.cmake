# morvane-sim: Tavik devices simulated on one computer. Its reading of
# commands, the devices' settings and the state file are plain C++; the
# loop beneath them is the platform's own.
add_library(morvane_sim STATIC
  src/sim/sim_check.cpp
  src/sim/sim_check_run.cpp
  src/sim/sim_device.cpp
  src/sim/sim_options.cpp
  src/sim/sim_plant.cpp
  src/sim/sim_reading.cpp
  src/sim/sim_setup.cpp
  src/sim/sim_delivery.cpp
  src/sim/sim_state_file.cpp
)
target_include_directories(morvane_sim SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/third_party)
target_link_libraries(morvane_sim PUBLIC morvane_commandset)

if(WIN32)
  add_executable(morvane-sim src/sim/main.cpp src/sim/windows/sim_run.cpp)
  target_link_options(morvane-sim PRIVATE -municode)
else()
  add_executable(morvane-sim src/sim/main.cpp src/sim/posix/sim_run.cpp src/sim/posix/sim_gateways.cpp
    src/sim/posix/sim_lines.cpp src/sim/posix/sim_answer_sender.cpp src/sim/posix/sim_printer.cpp)
endif()
target_link_libraries(morvane-sim PRIVATE morvane_sim)
