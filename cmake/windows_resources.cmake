# Each Windows program's version information and application manifest,
# written from the project's one version into a resource of its own.
# Resource scripts are read as UTF-8 (the Korean descriptions).
string(APPEND CMAKE_RC_FLAGS " --codepage=65001")
set(MORVANE_VERSION_PATCH 0)
if(NOT "${PROJECT_VERSION_PATCH}" STREQUAL "")
  set(MORVANE_VERSION_PATCH ${PROJECT_VERSION_PATCH})
endif()
set(MORVANE_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${MORVANE_VERSION_PATCH},0")
set(MORVANE_VERSION_DOTS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${MORVANE_VERSION_PATCH}.0")
set(MORVANE_COMPANY_KO "Morvane 개발팀")
set(MORVANE_COMPANY_EN "The Morvane team")
set(MORVANE_COPYRIGHT_KO "Copyright (C) 2015 Morvane 개발팀")
set(MORVANE_COPYRIGHT_EN "Copyright (C) 2015 The Morvane team")

# The window: the current common controls, per-monitor DPI awareness (v2, with
# the older per-monitor word for Windows 8.1) and UTF-8 as its code page. The
# command-line programs: as the user who starts them, nothing more.
set(MORVANE_WINDOW_DEPENDENCY [=[  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0" processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>]=])
set(MORVANE_WINDOW_SETTINGS [=[      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>
      <dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>
      <activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>]=])

function(morvane_windows_resources target program description_ko description_en window)
  set(MORVANE_PROGRAM ${program})
  set(MORVANE_DESCRIPTION_KO ${description_ko})
  set(MORVANE_DESCRIPTION_EN ${description_en})
  if(window)
    set(MORVANE_MANIFEST_NOTE "with the current look of its controls, sharp at every monitor's scale, in UTF-8.")
    set(MORVANE_MANIFEST_DEPENDENCY "${MORVANE_WINDOW_DEPENDENCY}")
    set(MORVANE_MANIFEST_SETTINGS "${MORVANE_WINDOW_SETTINGS}")
  else()
    set(MORVANE_MANIFEST_NOTE "in UTF-8.")
    set(MORVANE_MANIFEST_DEPENDENCY "")
    set(MORVANE_MANIFEST_SETTINGS [=[      <activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>]=])
  endif()
  set(MORVANE_MANIFEST ${CMAKE_BINARY_DIR}/generated/${program}.exe.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/src/win32/program.manifest.in ${MORVANE_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/src/win32/version.rc.in ${CMAKE_BINARY_DIR}/generated/${program}_version.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/${program}_version.rc)
  set_property(SOURCE ${CMAKE_BINARY_DIR}/generated/${program}_version.rc APPEND PROPERTY OBJECT_DEPENDS ${MORVANE_MANIFEST})
endfunction()

morvane_windows_resources(morvane morvane "Morvane: Tavik 장치 설정" "Morvane: configures Tavik devices" ON)
morvane_windows_resources(morvanectl morvanectl "Morvane 명령줄: Tavik 장치에 설정 적용"
                          "Morvane's command line: applies settings to Tavik devices" OFF)
morvane_windows_resources(morvane-sim morvane-sim "Morvane 시뮬레이터: Tavik 장치 흉내"
                          "Morvane's simulator: Tavik devices on one computer" OFF)
