#pragma once

#include <memory>
#include <string>

#include "commandset/apply_set_controller.h"
#include "win32/window_scale.h"
#include "win32/windows_api.h"

// "세트 적용" on Windows: a command set sent to the devices of a device list
// or to typed targets, each device's state in the platform's list view as it
// goes (대기, 보내는 중, 보냄, 실패 with the reason, 취소); "한 대씩" for
// devices that share an address, each sent at "다음 장치"; 취소 stops before
// the next device; 보고서 저장 writes the report. The same run as the Linux
// window's, driven by a timer on the window's thread.
class FilesInUse;

class Win32ApplySetWindow {
public:
    // The set and the list a run read are held in filesInUse while the run is
    // shown, so that no save of the program's lands on them.
    Win32ApplySetWindow(HINSTANCE instance, IDeviceLinks& links, ITrafficObserver* observer, FilesInUse& filesInUse);
    ~Win32ApplySetWindow();
    Win32ApplySetWindow(const Win32ApplySetWindow&) = delete;
    Win32ApplySetWindow& operator=(const Win32ApplySetWindow&) = delete;

    void Show(HWND owner);
    HWND Window() const { return m_window; }
    HWND List() const { return m_list; }
    HWND Status() const { return m_status; }
    // What the fields hold, as a user types them.
    void SetSetPath(const std::wstring& path) { SetWindowTextW(m_setPath, path.c_str()); }
    void SetListPath(const std::wstring& path) { SetWindowTextW(m_listPath, path.c_str()); }
    void SetTargets(const std::wstring& typed) { SetWindowTextW(m_targets, typed.c_str()); }
    // Reads and checks the set and the devices, then starts; a box says what
    // is wrong (file, line, value) and nothing is sent.
    bool Start();
    void NextDevice();
    void Cancel();
    // Goes on as far as it can; the timer calls it.
    void Poll();
    bool SaveReport(const std::wstring& path, std::string& why) const;
    const ApplyRun* Run() const { return m_controller.Run(); }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Create(HWND owner);
    void Layout();
    void ShowDevices();
    void UpdateButtons();
    std::string FieldText(HWND field) const;

    HINSTANCE m_instance;
    ApplySetController m_controller;  // what the window does; the controls only show it
    HWND m_window = nullptr;
    WindowScale m_scale;
    HWND m_setPath = nullptr;
    HWND m_listPath = nullptr;
    HWND m_targets = nullptr;
    HWND m_oneAtATime = nullptr;
    HWND m_speed = nullptr;
    HWND m_list = nullptr;
    HWND m_status = nullptr;
    HWND m_labels[4] = {};
    HWND m_buttons[6] = {};  // 세트 열기, 목록 열기, 적용, 다음 장치, 취소, 보고서 저장
    int m_columns = 0;
};
