#pragma once

#include <string>

#include "log/traffic_log.h"
#include "win32/windows_api.h"

// The window "통신 기록" on Windows: the traffic log in the platform's list
// view (a virtual list, so 100,000 events cost nothing to show), the counts,
// and 저장 (tab-separated text), 복사 (the chosen lines) and 지우기. It
// takes the log's changes at most every 100 ms and follows the newest line
// while the last one is in sight.
class Win32TrafficLogWindow {
public:
    Win32TrafficLogWindow(HINSTANCE instance, CTrafficLog& log);
    ~Win32TrafficLogWindow();
    Win32TrafficLogWindow(const Win32TrafficLogWindow&) = delete;
    Win32TrafficLogWindow& operator=(const Win32TrafficLogWindow&) = delete;

    // Opens the window, or brings it to the front.
    void Show(HWND owner);
    HWND Window() const { return m_window; }
    HWND List() const { return m_list; }
    // Takes what the log has now into the list.
    void Refresh();
    // Writes every line to the file, replacing it whole or not at all.
    bool SaveTo(const std::wstring& path, std::string& why) const;
    std::string SelectedLines() const;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Create(HWND owner);
    void Layout();
    void OnSave();
    void OnCopy();

    HINSTANCE m_instance;
    CTrafficLog& m_log;
    HWND m_window = nullptr;
    HWND m_list = nullptr;
    HWND m_counts = nullptr;
    HWND m_buttons[3] = {};
    bool m_changed = true;
    std::wstring m_cell;  // the text a list cell asked for, kept while the list draws it
};
