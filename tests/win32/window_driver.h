#pragma once

#include <string>
#include <vector>

#include "form/control_id.h"
#include "win32/main_window.h"

// The real Windows main window, opened as the program opens it and driven as
// a user drives it. Message boxes that open are answered with OK, their
// caption and text kept.
class WindowDriver {
public:
    struct Message {
        std::string caption;
        std::string text;
    };

    WindowDriver();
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
    std::vector<Message> messages;

private:
    static LRESULT CALLBACK WatchDialogs(int code, WPARAM wParam, LPARAM lParam);
    HHOOK m_hook = nullptr;
};
