#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "capture/traffic_file_writer.h"
#include "log/traffic_log.h"
#include "state/traffic_log_controller.h"
#include "win32/window_scale.h"
#include "win32/windows_api.h"

// The window "통신 기록" on Windows: the traffic log in the platform's list
// view (a virtual list, so 100,000 events cost nothing to show; a cell shows
// the first bytes and the length, a double-click all of it), the counts, and
// 저장 (the type the user picks: tab-separated text, a pcapng capture or a
// candump log, written away from the window's thread so that arrivals keep
// being read), 디스크에 기록 (every event to a file as it happens, pcapng or
// text; a full disk stops it with a message),
// 복사 (the chosen lines, whole), 지우기, 표시 (where a command set's
// recording starts) and 세트로 저장 (the sends among the chosen lines, or
// with none chosen every send since 표시, as a command set). It takes the log's changes at
// most every 100 ms and follows the newest line while the last one is in
// sight.
class FilesInUse;

class Win32TrafficLogWindow {
public:
    // The file being recorded to is held in filesInUse; no save lands on a file held there.
    Win32TrafficLogWindow(HINSTANCE instance, TrafficLogStore& log, FilesInUse& filesInUse);
    ~Win32TrafficLogWindow();
    Win32TrafficLogWindow(const Win32TrafficLogWindow&) = delete;
    Win32TrafficLogWindow& operator=(const Win32TrafficLogWindow&) = delete;

    // Opens the window, or brings it to the front.
    void Show(HWND owner);
    HWND Window() const { return m_window; }
    HWND List() const { return m_list; }
    // Takes what the log has now into the list.
    void Refresh();
    // Writes every line to the file, replacing it whole or not at all; a file
    // a window reads or records to is refused.
    bool SaveTo(const std::wstring& path, std::string& why) const;
    // The same away from the window's thread: the log as it stands now is
    // written while the window goes on; the end is said in a message box
    // on failure. False while a save is under way.
    bool StartSave(const std::wstring& path);
    bool Saving() const { return m_files.Saving(); }
    std::string SelectedLines() const;
    // Records every event from now on to the file (".pcapng": a capture,
    // anything else the log's text); false with the reason.
    bool StartRecording(const std::wstring& path, std::string& why);
    void StopRecording();
    bool Recording() const { return m_files.Recording(); }
    // The events 세트로 저장 takes: the chosen lines, or all since the mark.
    std::vector<TrafficEvent> EventsForSet() const;
    // The detail view of a line (double-click or Enter on it): every column
    // and a hex dump of all bytes kept, in a window of its own whose one
    // child holds the text. Null for a line that has left the log.
    HWND ShowDetail(int row);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Create(HWND owner);
    void Layout();
    void OnSave();
    void OnCopy();
    void OnSaveSet();
    void OnRecord();
    void OnSaveDone();

    HINSTANCE m_instance;
    FilesInUse& m_filesInUse;
    TrafficLogStore& m_log;
    HWND m_window = nullptr;
    WindowScale m_scale;
    HWND m_list = nullptr;
    HWND m_counts = nullptr;
    HWND m_buttons[6] = {};
    bool m_changed = true;
    std::wstring m_cell;  // the text a list cell asked for, kept while the list draws it
    TrafficLogController m_files;  // recording and saving; the window only shows them
};
