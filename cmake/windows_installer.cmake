# The Windows installer (packaging/windows/morvane.wxs), written by wixl from
# the programs, the dissector and the user guide: cmake --build build-windows
# --target msi, or scripts/package-windows.sh.
find_program(MORVANE_WIXL wixl)
if(NOT MORVANE_WIXL)
  message(STATUS "wixl not found: no Windows installer (scripts/install-deps.sh windows installs it)")
  return()
endif()
set(MORVANE_MSI ${CMAKE_BINARY_DIR}/Morvane-${PROJECT_VERSION}-x64.msi)
add_custom_command(OUTPUT ${MORVANE_MSI}
  COMMAND sh ${PROJECT_SOURCE_DIR}/packaging/windows/make_msi.sh ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}
          ${PROJECT_VERSION} ${MORVANE_MSI}
  DEPENDS morvane morvanectl morvane-sim wireshark_dissector ${MORVANE_DISSECTOR}
          ${PROJECT_SOURCE_DIR}/packaging/windows/morvane.wxs ${PROJECT_SOURCE_DIR}/packaging/windows/make_msi.sh
          ${PROJECT_SOURCE_DIR}/packaging/windows/render_guide.py
          ${PROJECT_SOURCE_DIR}/docs/guide.ko.md ${PROJECT_SOURCE_DIR}/docs/guide.en.md
          ${PROJECT_SOURCE_DIR}/resources/morvane.ico
  COMMENT "Writing the Windows installer")
add_custom_target(msi ALL DEPENDS ${MORVANE_MSI})
