#pragma once

#include <functional>

class MorvaneWindow;

// The application: prepares the platform services, runs the main window once
// and ends when it closes.
class CMorvaneApp {
public:
    struct Services {
        std::function<bool()> socketStartup;
        // Called once the window is up, before its run; empty in the program.
        std::function<void(MorvaneWindow&)> windowShown;
    };

    CMorvaneApp();
    explicit CMorvaneApp(Services services);

    // Always false: the program ends when the main window's run is over.
    bool InitInstance();

private:
    Services m_services;
};
