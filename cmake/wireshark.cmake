# The Wireshark dissector: its template with the protocol's tables, written
# by a program built from the protocol module itself, so the two can never
# disagree. A cross build makes that program for the build machine (the
# protocol library alone, by this project with MORVANE_HOST_TOOLS_ONLY) and
# runs it there: the build runs nothing under an emulator.
set(MORVANE_DISSECTOR ${CMAKE_BINARY_DIR}/wireshark/morvane.lua)
if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(host_tools ${CMAKE_BINARY_DIR}/host-tools)
  ExternalProject_Add(host_generate_dissector
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${host_tools}
    CMAKE_ARGS -DMORVANE_HOST_TOOLS_ONLY=ON -DCMAKE_BUILD_TYPE=Release
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_tools} --target generate_dissector
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${host_tools}/generate_dissector
    INSTALL_COMMAND ""
    STEP_TARGETS build)
  set(MORVANE_GENERATOR_RUN ${host_tools}/generate_dissector)
  set(MORVANE_GENERATOR host_generate_dissector ${host_tools}/generate_dissector)
else()
  add_executable(generate_dissector src/wireshark/generate_dissector.cpp)
  target_link_libraries(generate_dissector PRIVATE morvane_protocol)
  set(MORVANE_GENERATOR_RUN $<TARGET_FILE:generate_dissector>)
  set(MORVANE_GENERATOR generate_dissector)
endif()
add_custom_command(OUTPUT ${MORVANE_DISSECTOR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/wireshark
  COMMAND ${MORVANE_GENERATOR_RUN} ${PROJECT_SOURCE_DIR}/src/wireshark/morvane.lua.in ${MORVANE_DISSECTOR}
  DEPENDS ${MORVANE_GENERATOR} ${PROJECT_SOURCE_DIR}/src/wireshark/morvane.lua.in
  COMMENT "Writing the Wireshark dissector")
add_custom_target(wireshark_dissector ALL DEPENDS ${MORVANE_DISSECTOR})
