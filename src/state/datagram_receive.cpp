#include "state/morvane_dlg.h"

// One read per arrival; the gateway's answers are not shown, so the bytes are dropped.
void CMorvaneDlg::DrainReceive()
{
    unsigned char buffer[17];
    if (m_pSocket)
        m_pSocket->Receive(buffer, sizeof buffer, 0);
}
