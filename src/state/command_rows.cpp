#include "form/layout.h"
#include "state/morvane_dlg.h"

// A row's text as the form holds it after every change: typed by the user,
// or written by a handler through ShowRow (whose text the form shows and
// reports back here).
void CMorvaneDlg::OnChangeRow(int row) { m_state.m_rows[row] = m_form.GetText(kCommandRows[row]); }

void CMorvaneDlg::ShowRow(ControlId row, std::string_view text)
{
    m_state.m_rows[CommandRowOf(row)] = text;
    m_form.SetText(row, text);
}

void CMorvaneDlg::OnSendRow(int row) { m_sender.SendRow(row); }
