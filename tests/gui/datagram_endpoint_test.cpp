// The endpoint on port 6500: arrivals are drained without disturbing the
// window, and a port held by another program leaves the window working.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTest>


#include "gui/process_memory.h"
#include "gui/udp_flood.h"
#include "gui/test_main.h"
#include "gui/udp_peer.h"
#include "gui/window_fixture.h"

using C = ControlId;

namespace {


int PendingBytes(int fd)
{
    int pending = 0;
    ioctl(fd, FIONREAD, &pending);
    return pending;
}

}  // namespace

class DatagramEndpointTest : public QObject {
    Q_OBJECT

private slots:
    void aFloodIsDrainedWhileTheWindowAnswers()
    {
        WindowFixture f;
        const int endpoint = static_cast<int>(f.Dlg().Sender().ArrivalsHandle());
        QVERIFY(endpoint >= 0);

        UdpFlood flood(100000);
        const long before = ResidentKilobytes();
        QElapsedTimer slowest;
        qint64 worstClickMs = 0;
        int clicks = 0;
        while (!flood.Done()) {
            slowest.start();
            f.Click(clicks % 2 ? C::GatewayButton : C::FieldDeviceButton);
            worstClickMs = std::max(worstClickMs, slowest.elapsed());
            QCOMPARE(f.Dlg().State().m_nProductKind, clicks % 2 ? 1 : 2);
            ++clicks;
            QTest::qWait(1);
        }
        QTRY_COMPARE_WITH_TIMEOUT(PendingBytes(endpoint), 0, 5000);
        const long after = ResidentKilobytes();

        QVERIFY(clicks > 0);
        QVERIFY2(worstClickMs < 500, qPrintable(QStringLiteral("slowest click %1 ms").arg(worstClickMs)));
        // What grows is the traffic log: every arrival is kept whole, at most
        // 256 bytes of bookkeeping each beside its payload.
        if (ResidentSizeShowsGrowth()) {
            const long kept = LogFootprintKilobytes(f.Window().TrafficLog());
            QVERIFY2(after - before < 8 * 1024 + kept,
                     qPrintable(QStringLiteral("grew %1 kB, the log keeps %2 kB").arg(after - before).arg(kept)));
        }
        // Nothing in the window changed because of the arrivals.
        QCOMPARE(f.Text(C::CommandRow1), QString());
    }

    void aTakenPortLeavesTheWindowWorkingAndSilent()
    {
        UdpPeer holder(6500);  // another program holds the port
        UdpPeer gateway;
        WindowFixture f;
        QCOMPARE(static_cast<int>(f.Dlg().Sender().ArrivalsHandle()), -1);
        f.Click(C::GatewayButton);
        f.Click(C::CanSetButton);
        f.Click(C::SendRow1);
        QVERIFY(gateway.Collect().isEmpty());
        QVERIFY(f.messages.texts.isEmpty());
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("FC 02 06"));
    }
};

MORVANE_GUI_TEST_MAIN(DatagramEndpointTest)
#include "datagram_endpoint_test.moc"
