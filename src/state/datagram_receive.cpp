#include "state/morvane_dlg.h"

// What is waiting, read a few datagrams a turn so that a flood leaves the
// window its turns; the read that finds nothing lets the traffic log count
// what the system dropped at the end of a burst. The gateway's answers are
// not shown, so the bytes are dropped.
void CMorvaneDlg::DrainReceive()
{
    constexpr int kMostReadsATurn = 32;
    unsigned char buffer[17];
    for (int read = 0; m_pSocket && read < kMostReadsATurn; ++read)
        if (m_pSocket->Receive(buffer, sizeof buffer, 0) < 0)
            return;
}
