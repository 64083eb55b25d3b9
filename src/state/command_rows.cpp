#include "form/layout.h"
#include "state/morvane_dlg.h"
#include "base/hot_path.h"

// A row's text as the form holds it after every change: typed by the user,
// or written by a handler through WindowView::ShowRow (whose text the form
// shows and reports back here).
void CMorvaneDlg::OnChangeRow(int row) { m_state.m_rows[row] = m_form.GetText(kCommandRows[row]); }

MORVANE_HOT_PATH void CMorvaneDlg::OnSendRow(int row) { m_sender.SendRow(row); }
