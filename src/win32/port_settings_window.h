#pragma once

#include <functional>
#include <map>
#include <string>

#include "transport/port_settings_text.h"
#include "win32/scrolled_content.h"
#include "win32/window_scale.h"
#include "win32/windows_api.h"

// "포트 설정" on Windows: a row for each COM port of the list (COM1 to COM12)
// that this computer has, with its name as Windows shows it, and for each
// one the settings name that it no longer has (marked "없음"); a port added
// by its number (a line elsewhere needs no port of the system's). Each row:
// "직렬 장치" or a CAN adapter (slcan) at one of the bus's bit rates, and the
// line elsewhere it stands for (a serial device server's), if any. 저장 keeps
// them in the settings file, and this run follows them at the next open.
class Win32PortSettingsWindow {
public:
    using PortFinder = std::function<std::map<int, std::string>()>;

    // `findPorts`: the ports present and their names (PresentSerialPorts by default).
    Win32PortSettingsWindow(HINSTANCE instance, std::wstring settingsPath, PortFinder findPorts = {});
    ~Win32PortSettingsWindow();
    Win32PortSettingsWindow(const Win32PortSettingsWindow&) = delete;
    Win32PortSettingsWindow& operator=(const Win32PortSettingsWindow&) = delete;

    void Show(HWND owner);
    HWND Window() const { return m_window; }
    // COMn's choice: 0 for a wired device, 1 + the rate's code for an
    // adapter; null where the window has no row for the port.
    HWND Row(int port) const;
    // The line elsewhere the port stands for (a serial device server's,
    // tcp://HOST:PORT); empty for the system's COM port.
    HWND RemoteRow(int port) const;
    // The name shown beside COMn: Windows' own, "사용 가능" for a port it
    // gives none, or "없음".
    HWND NameLabel(int port) const;
    // A row for COMn (1 to 12) where there is none; false for another number.
    bool AddRow(int port);
    // Where a port's number is typed to add its row ("추가").
    HWND AddField() const { return m_addNumber; }
    // Keeps the choices in the file and in this run; a box says why when it cannot.
    bool Save();

private:
    struct PortRow {
        HWND label = nullptr;
        HWND name = nullptr;
        HWND choice = nullptr;
        HWND remote = nullptr;
    };

    struct Shown {
        bool present = false;
        std::string name;
    };
    // The ports with a row: present now, or named by the settings.
    std::map<int, Shown> RowPorts() const;
    SIZE ContentSize(std::size_t rows) const;
    static RECT WindowPlace(HWND beside, SIZE content);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Create(HWND owner);
    // The rows anew: the ports present now, and those the settings name.
    void MakeRows();
    void MakeRow(int port, const std::string& name, bool present);
    void ShowStored();
    void Layout();
    void OnAdd();
    HWND Child(const wchar_t* kind, const wchar_t* text, DWORD style, int id = 0);

    HINSTANCE m_instance;
    std::wstring m_settingsPath;
    PortFinder m_findPorts;
    HWND m_window = nullptr;
    WindowScale m_scale;
    ScrolledContent m_content;
    HWND m_nameHeading = nullptr;
    HWND m_deviceHeading = nullptr;
    HWND m_remoteHeading = nullptr;
    HWND m_addLabel = nullptr;
    HWND m_addNumber = nullptr;
    HWND m_addButton = nullptr;
    HWND m_save = nullptr;
    HWND m_close = nullptr;
    std::map<int, PortRow> m_rows;
};
