/*
 * Assembles the main window's parts around one shared working state and carries the window from
 * start-up to teardown. Initialisation prepares the menu, icon and picture, starts the sender,
 * then lets ResetView set the state and draw the start view before focus is placed.
 */
#include "state/morvane_dlg.h"

#include "form/layout.h"

CMorvaneDlg::CMorvaneDlg(IForm& form)
    : m_form(form),
      m_view(form, m_state),
      m_sender(form, m_state),
      m_gateway(form, m_state, m_view),
      m_config(form, m_state, m_view),
      m_channel(form, m_state, m_view),
      m_protocol(form, m_view)
{
}

CMorvaneDlg::~CMorvaneDlg() = default;

bool CMorvaneDlg::OnInitDialog()
{
    if (!kStringAboutItem.empty())
        m_form.AppendSystemMenuItem(kAboutCommand, kStringAboutItem);
    m_form.SetWindowIcon();

    m_form.PreparePicture();

    // A port held by another program leaves the window working; sends then do nothing.
    m_sender.Start();

    ResetView();
    m_form.FocusFirstTabStop();
    return true;
}

void CMorvaneDlg::OnSysCommand(unsigned command)
{
    // The system uses the low four bits of a command itself, so 0x0013 must still match 16
    // (0x0010).
    if ((command & 0xFFF0u) == kAboutCommand)
        m_form.RunAboutBox();
    else
        m_form.DefaultSystemCommand(command);
}

void CMorvaneDlg::OnOK() { m_form.EndRun(kRunResultOk); }

void CMorvaneDlg::OnCancel() { m_form.EndRun(kRunResultCancel); }

void CMorvaneDlg::OnDestroy() { m_view.DeleteLargeFont(); }
