# The Wireshark dissector: its template with the protocol's tables, written
# by a program built from the protocol module itself (on Windows, run under
# the build's emulator), so the two can never disagree.
add_executable(generate_dissector src/wireshark/generate_dissector.cpp)
target_link_libraries(generate_dissector PRIVATE morvane_core)
set(MORVANE_DISSECTOR ${CMAKE_BINARY_DIR}/wireshark/morvane.lua)
if(CMAKE_CROSSCOMPILING)
  set(MORVANE_GENERATOR_RUN ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:generate_dissector>)
else()
  set(MORVANE_GENERATOR_RUN $<TARGET_FILE:generate_dissector>)
endif()
add_custom_command(OUTPUT ${MORVANE_DISSECTOR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/wireshark
  COMMAND ${MORVANE_GENERATOR_RUN} ${PROJECT_SOURCE_DIR}/src/wireshark/morvane.lua.in ${MORVANE_DISSECTOR}
  DEPENDS generate_dissector ${PROJECT_SOURCE_DIR}/src/wireshark/morvane.lua.in
  COMMENT "Writing the Wireshark dissector")
add_custom_target(wireshark_dissector ALL DEPENDS ${MORVANE_DISSECTOR})
