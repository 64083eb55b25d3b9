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

# The window: the current common controls and per-monitor DPI awareness (v2,
# with the older per-monitor word for Windows 8.1). The command-line
# programs: as the user who starts them, nothing more. No program relies on
# the process code page (every call to the system takes UTF-16, and files
# and the console get UTF-8 written as such), so none asks for UTF-8 as it:
# that also changes which font the system maps a face to for the default
# character set, and Wine then draws the window's Hangul as empty boxes.
set(MORVANE_WINDOW_DEPENDENCY [=[  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0" processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>]=])
set(MORVANE_WINDOW_SETTINGS [=[  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>
      <dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>
    </windowsSettings>
  </application>]=])

function(morvane_windows_resources target program description_ko description_en window)
  set(MORVANE_PROGRAM ${program})
  set(MORVANE_DESCRIPTION_KO ${description_ko})
  set(MORVANE_DESCRIPTION_EN ${description_en})
  if(window)
    set(MORVANE_MANIFEST_NOTE ", with the current look of its controls, sharp at every monitor's scale.")
    set(MORVANE_MANIFEST_DEPENDENCY "${MORVANE_WINDOW_DEPENDENCY}")
    set(MORVANE_MANIFEST_SETTINGS "${MORVANE_WINDOW_SETTINGS}")
  else()
    set(MORVANE_MANIFEST_NOTE ".")
    set(MORVANE_MANIFEST_DEPENDENCY "")
    set(MORVANE_MANIFEST_SETTINGS "")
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
