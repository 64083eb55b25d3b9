#pragma once

#include <functional>
#include <string>
#include <vector>

#include "form/control_id.h"
#include "win32/main_window.h"

// What a message box showed before it was answered.
struct ShownMessage {
    std::string caption;
    std::string text;
    bool icon = false;  // any icon beside the text
};

// While it lives, every message box (or other dialog box) that opens on this
// thread is answered with OK, and what it showed is kept.
class MessageWatcher {
public:
    MessageWatcher(std::vector<ShownMessage>& shown, HWND mainWindow = nullptr);
    ~MessageWatcher();
    MessageWatcher(const MessageWatcher&) = delete;
    MessageWatcher& operator=(const MessageWatcher&) = delete;

private:
    static LRESULT CALLBACK WatchDialogs(int code, WPARAM wParam, LPARAM lParam);
    HHOOK m_hook = nullptr;
};

// The real Windows main window, opened as the program opens it and driven as
// a user drives it, with its message boxes watched.
class WindowDriver {
public:
    using Message = ShownMessage;

    // The ports present: the system\'s own unless given.

    explicit WindowDriver(Win32MainWindow::PortFinder findPorts = {});
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    HWND Control(ControlId id) { return window.Form().Control(id); }
    void Click(ControlId id);
    // Characters typed one by one into an edit or a list's text field.
    void Type(ControlId id, const std::string& utf8);
    // A key pressed while the control has the focus, through the window's own keyboard handling.
    void PressKey(ControlId id, WPARAM key);
    // A key pressed on whatever has the focus now.
    void PressFocusedKey(WPARAM key);
    // Arrow-down in the list's field until the item is chosen.
    void ChooseWithKeyboard(ControlId id, int index);
    std::string Text(ControlId id) { return window.Form().GetText(id); }
    bool Shown(ControlId id) { return window.Form().IsShown(id); }
    std::vector<std::string> Items(ControlId id);
    // Handles everything the window has waiting.
    void Settle() { window.PumpWaiting(); }

    Win32MainWindow window;
    std::vector<ShownMessage> messages;

private:
    std::unique_ptr<MessageWatcher> m_watcher;
};
