#pragma once

#include <functional>
#include <utility>

class MorvaneWindow;

// The application: prepares the platform services, runs the main window once
// and ends when it closes.
// There is no socket library to load here (the Windows program loads
// Windows Sockets first and says so when that fails).
class CMorvaneApp {
public:
    // windowShown is called once the window is up, before its run; the
    // program passes none.
    explicit CMorvaneApp(std::function<void(MorvaneWindow&)> windowShown = {}) : m_windowShown(std::move(windowShown)) {}

    // Always false: the program ends when the main window's run is over.
    bool InitInstance();

private:
    std::function<void(MorvaneWindow&)> m_windowShown;
};
