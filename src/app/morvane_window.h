#pragma once

#include <memory>

#include "state/morvane_dlg.h"
#include "ui/main_form_widget.h"

class QSocketNotifier;
class QTimer;

// The main window put together: the widget, the logic behind it, the event
// table between them and the endpoint's arrival notifications.
class MorvaneWindow {
public:
    // Builds the window and runs its initialisation; it is not shown yet.
    MorvaneWindow();
    ~MorvaneWindow();

    // Centred on the screen, then shown.
    void ShowCentred();

    MainFormWidget& Form() { return *m_form; }
    CMorvaneDlg& Dlg() { return *m_dlg; }

private:
    // Lookups end by their answer or by their deadline: the timer follows the nearest.
    void FollowLookups();
    void OnLookupsProgress();

    std::unique_ptr<MainFormWidget> m_form;
    std::unique_ptr<CMorvaneDlg> m_dlg;
    std::unique_ptr<QTimer> m_lookupDeadline;
    std::unique_ptr<QSocketNotifier> m_lookupAnswers;
    std::unique_ptr<QSocketNotifier> m_arrivals;
};
