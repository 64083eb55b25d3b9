// Sends to a gateway named by a host name: looked up once per press, away
// from the window's thread, given up after 5 s. A stand-in name server makes
// the look-ups slow or silent; the datagrams go to a real peer in the test's
// own network namespace.
#include <QElapsedTimer>
#include <QTest>

#include "gui/name_server_stand_in.h"
#include "gui/pty_device.h"
#include "gui/test_main.h"
#include "gui/udp_peer.h"
#include "gui/window_fixture.h"

using C = ControlId;

namespace {

// The gateway chosen, its CAN setting in row 1 (sent twice), the gateway
// address field holding the name.
void GatewayNamed(WindowFixture& f, const char* name)
{
    f.Click(C::GatewayButton);
    f.Click(C::CanSetButton);
    f.Clear(C::TargetAddr);
    f.Type(C::TargetAddr, name);
}

qint64 MillisecondsOf(const std::function<void()>& action)
{
    QElapsedTimer clock;
    clock.start();
    action();
    return clock.elapsed();
}

}  // namespace

class NameLookupTest : public QObject {
    Q_OBJECT

private slots:
    void aSlowNameServerLeavesTheWindowAnswering()
    {
        UdpPeer gateway;
        WindowFixture f;
        const NameServerStandIn nameServer(f.Dlg().Sender().Lookups(), 3000);
        GatewayNamed(f, "gw.slow.test");
        QVERIFY(MillisecondsOf([&] { f.Click(C::SendRow1); }) < 200);

        // Meanwhile the window takes clicks and keys as ever.
        qint64 slowest = 0;
        for (int i = 0; i < 10; ++i) {
            slowest = std::max(slowest, MillisecondsOf([&] {
                                   f.Click(i % 2 == 0 ? C::LedSetButton : C::CanSetButton);
                                   QTest::qWait(100);
                               }) - 100);
        }
        QVERIFY2(slowest < 100, qPrintable(QString::number(slowest)));

        // Both datagrams of the press, back to back, from one look-up.
        QCOMPARE(Payloads(gateway.Collect(2500)), (QList<QByteArray>{Hex("FC 02 06"), Hex("FC 02 06")}));
        QCOMPARE(nameServer.Asked(), QStringList{"gw.slow.test"});
    }

    void aSilentNameServerIsGivenUpAtTheBound()
    {
        // The window's bound is 5 s; given 0.6 s here, which the reason names.
        UdpPeer gateway;
        WindowFixture f;
        const NameServerStandIn nameServer(f.Dlg().Sender().Lookups(), 0, true);
        f.Dlg().Sender().Lookups().SetGiveUpAfter(std::chrono::milliseconds(600));
        GatewayNamed(f, "gw.silent.test");
        StderrCapture err;
        QElapsedTimer sent;
        sent.start();
        QVERIFY(MillisecondsOf([&] { f.Click(C::SendRow1); }) < 200);
        QVERIFY(gateway.Collect(300).isEmpty());
        // Not given up before its bound (looked at only while the bound is surely not over).
        if (const bool early = !err.Text().contains("gw.silent.test"); sent.elapsed() < 550)
            QVERIFY(early);
        QTRY_VERIFY_WITH_TIMEOUT(err.Text().contains("gw.silent.test: no answer from the name server within 0.6 s; "
                                                     "nothing sent\n"),
                                 5000);
        QVERIFY(gateway.Collect(100).isEmpty());
        QVERIFY(f.messages.texts.isEmpty());
        QCOMPARE(HostLookups::kGiveUpAfter, std::chrono::milliseconds(5000));
    }

    void theEndButtonDoesNotWaitForALookUp()
    {
        UdpPeer gateway;
        auto f = std::make_unique<WindowFixture>();
        const NameServerStandIn nameServer(f->Dlg().Sender().Lookups(), 0, true);
        GatewayNamed(*f, "gw.silent.test");
        f->Click(C::SendRow1);
        QVERIFY(MillisecondsOf([&] {
                    f->Click(C::ExitButton);
                    QCOMPARE(f->Form().RunResult(), std::optional<int>(1));
                    f.reset();  // the window goes while the look-up still hangs
                }) < 200);
        QVERIFY(gateway.Collect().isEmpty());
    }

    void aNameIsLookedUpOncePerPress()
    {
        UdpPeer gateway;
        WindowFixture f;
        const NameServerStandIn nameServer(f.Dlg().Sender().Lookups(), 200);
        GatewayNamed(f, "gw.once.test");
        f.Click(C::SendRow1);
        QCOMPARE(Payloads(gateway.Collect(400)).size(), 2);
        f.Click(C::SendRow1);
        QCOMPARE(Payloads(gateway.Collect(400)).size(), 2);
        QCOMPARE(nameServer.Asked(), (QStringList{"gw.once.test", "gw.once.test"}));

        // A press while the name is still being looked up waits for that answer.
        f.Click(C::SendRow1);
        f.Click(C::SendRow1);
        QCOMPARE(Payloads(gateway.Collect(400)).size(), 4);
        QCOMPARE(nameServer.Asked().size(), 3);
    }

    void aNameThatDoesNotExistIsReported()
    {
        UdpPeer gateway;
        WindowFixture f;
        const NameServerStandIn nameServer(f.Dlg().Sender().Lookups());
        GatewayNamed(f, "gw.missing.invalid");
        StderrCapture err;
        f.Click(C::SendRow1);
        QVERIFY(gateway.Collect().isEmpty());
        QVERIFY2(err.Text().contains("gw.missing.invalid: Name or service not known; nothing sent\n"),
                 qPrintable(err.Text()));
        QVERIFY(f.messages.texts.isEmpty());
    }

    void aDottedAddressIsSentWithinTheClick()
    {
        UdpPeer gateway;
        WindowFixture f;
        const NameServerStandIn nameServer(f.Dlg().Sender().Lookups(), 3000);
        f.Click(C::GatewayButton);
        f.Click(C::CanSetButton);
        f.Click(C::SendRow1);
        QVERIFY(f.Dlg().Sender().Lookups().Idle());
        QCOMPARE(Payloads(gateway.Collect(0)), (QList<QByteArray>{Hex("FC 02 06"), Hex("FC 02 06")}));
        QVERIFY(nameServer.Asked().isEmpty());
    }
};

MORVANE_GUI_TEST_MAIN(NameLookupTest)
#include "name_lookup_test.moc"
