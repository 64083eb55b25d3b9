#pragma once

#include <array>
#include <string>

#include "transport/port_settings_text.h"
#include "win32/windows_api.h"

// "포트 설정" on Windows: for each of COM1 to COM12, "직렬 장치" or a CAN
// adapter (slcan) at one of the bus's bit rates; 저장 keeps the marks in the
// settings file and this run follows them at the next open of a port.
class Win32PortSettingsWindow {
public:
    static constexpr int kPorts = kLastMappedPort;

    Win32PortSettingsWindow(HINSTANCE instance, std::wstring settingsPath);
    ~Win32PortSettingsWindow();
    Win32PortSettingsWindow(const Win32PortSettingsWindow&) = delete;
    Win32PortSettingsWindow& operator=(const Win32PortSettingsWindow&) = delete;

    void Show(HWND owner);
    HWND Window() const { return m_window; }
    // COMn's choice: 0 for a wired device, 1 + the rate's code for an adapter.
    HWND Row(int port) const { return m_rows[static_cast<std::size_t>(port - 1)]; }
    // The port's serial device server (tcp://HOST:PORT, rfc2217://HOST:PORT); empty for the system's COM port.
    HWND ServerRow(int port) const { return m_servers[static_cast<std::size_t>(port - 1)]; }
    // Keeps the choices in the file and in this run; a box says why when it cannot.
    bool Save();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Create(HWND owner);
    void ShowStored();

    HINSTANCE m_instance;
    std::wstring m_settingsPath;
    HWND m_window = nullptr;
    std::array<HWND, kPorts> m_rows{};
    std::array<HWND, kPorts> m_servers{};
};
