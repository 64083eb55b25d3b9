#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commandset/files_in_use.h"
#include "log/traffic_log.h"
#include "state/morvane_dlg.h"
#include "win32/apply_set_window.h"
#include "win32/port_settings_window.h"
#include "win32/traffic_log_window.h"
#include "win32/scrolled_content.h"
#include "win32/win32_form.h"

// The main window on Windows: the dialog made from the layout, the logic
// behind it, the traffic log, and the window's own run with the keyboard
// filter. Everything happens on the thread that made it.
class Win32MainWindow {
public:
    using PortFinder = std::function<std::map<int, std::string>()>;

    explicit Win32MainWindow(HINSTANCE instance);
    // The COM ports present and their names (PresentSerialPorts by default),
    // for the port list and 포트 설정; set before Open.
    void SetPortFinder(PortFinder find) { m_findPorts = std::move(find); }
    ~Win32MainWindow();
    Win32MainWindow(const Win32MainWindow&) = delete;
    Win32MainWindow& operator=(const Win32MainWindow&) = delete;

    // Makes the window, runs its initialisation and shows it centred. False
    // when the platform could not make it.
    bool Open();
    // Takes messages until the run ends; the run's result.
    int Run();
    // Takes the messages waiting now, without waiting; false once the run has ended.
    bool PumpWaiting();
    // Ends the run as "종료" does.
    void End(int result);

    HWND Window() const { return m_form.Window(); }
    Win32Form& Form() { return m_form; }
    CMorvaneDlg& Dlg() { return *m_dlg; }
    TrafficLogStore& TrafficLog() { return m_log; }
    std::optional<int> Result() const { return m_result; }
    // The window "통신 기록", opened from the system menu or with Ctrl+L.
    Win32TrafficLogWindow& ShowTrafficLog();

    // "포트 설정": which COM ports are CAN adapters, made when first opened.
    Win32PortSettingsWindow& ShowPortSettings();
    // "세트 적용", made when first opened.
    Win32ApplySetWindow& ShowApplySet();
    // The sends since "세트 기록 시작" (or since the program began) saved as a set.
    bool SaveRecordedSet(const std::wstring& path);

    // The system menu's items for the traffic log and command sets.
    static constexpr unsigned kTrafficLogCommand = 0x0120;
    static constexpr unsigned kSetMarkCommand = 0x0130;
    static constexpr unsigned kSetSaveCommand = 0x0140;
    static constexpr unsigned kSetApplyCommand = 0x0150;
    static constexpr unsigned kPortSettingsCommand = 0x0160;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool FilterKeyboard(MSG& message);
    void OnCommand(WORD id, WORD code);
    void Paint();
    // Placed on the monitor's work area; scrolled where it does not fit.
    void PlaceOnItsScreen();
    // The port list's present ports with their Windows names beside COMn.
    void ShowPortNames();
    // Moved to a monitor of another scale: drawn at its DPI, where Windows suggests.
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    void WatchLookups();
    void WatchSerialPort();
    void TakeMessage(MSG& message);

    HINSTANCE m_instance;
    TrafficLogStore m_log;
    FilesInUse m_filesInUse;  // what the windows read or record to, which no save may write over
    Win32TrafficLogWindow m_logWindow;
    Win32Form m_form;
    std::unique_ptr<CMorvaneDlg> m_dlg;
    std::unique_ptr<Win32ApplySetWindow> m_applyWindow;  // sends from m_dlg's socket: goes first
    std::unique_ptr<Win32PortSettingsWindow> m_portsWindow;
    std::vector<DWORD> m_template;
    HBRUSH m_background = nullptr;
    ScrolledContent m_content;
    PortFinder m_findPorts;
    std::optional<int> m_result;
};
