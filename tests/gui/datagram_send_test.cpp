// Send buttons on the datagram routes, watched by a real UDP peer on port
// 8000 of this test's own network namespace, where 192.168.0.8 is local.
#include <QTest>

#include "gui/name_server_stand_in.h"
#include "gui/test_main.h"
#include "gui/udp_peer.h"
#include "gui/window_fixture.h"
#include "log/traffic_log.h"

using C = ControlId;

namespace {

// Asks the user to choose a connection method. Both texts are compared whole, so they must match
// the window's wording character for character.
const QString kChooseRoute = QString::fromUtf8("연결방법을 선택해 주시기 바랍니다.");
// Says that the IP setting is wrong. It is expected for malformed address commands and for a host
// name that is too long.
const QString kBadAddress = QString::fromUtf8("IP 설정이 잘못되었습니다.");

// "01 02 03 ..." for n bytes counting up from 1.
QString CountingRow(int n)
{
    // The mask keeps every byte at two digits: byte 256 is written as 00, not 100. The second byte
    // is 02, so on the gateway route the row is not taken for an address command, which has 01
    // there.
    QString row;
    for (int i = 1; i <= n; ++i)
        row += QStringLiteral("%1 ").arg(i & 0xFF, 2, 16, QChar('0')).toUpper();
    return row;
}

// Gateway: row 1 holds a CAN setting, sent twice. Field device: row 2 in the envelope.
void ChooseRoute(WindowFixture& f, bool gateway)
{
    if (gateway) {
        // The button fills row 1 with FC 02 06. The gateway needs no choice in the route list,
        // while the field device refuses to send until one is made.
        f.Click(C::GatewayButton);
        f.Click(C::CanSetButton);
    } else {
        f.Click(C::FieldDeviceButton);
        f.Choose(C::Route, 0);
        f.Type(C::CommandRow2, "20 00 05 00");
    }
}

}  // namespace

class DatagramSendTest : public QObject {
    Q_OBJECT

private slots:
    void newGatewayAddressGoesOutOnceFromPort6500()
    {
        UdpPeer gateway;
        WindowFixture f;
        f.Click(C::GatewayButton);
        f.Type(C::NewAddr, "192.168.0.10");
        f.Click(C::SendRow1);
        const auto received = gateway.Collect();
        QCOMPARE(received.size(), 1);
        // FC 01 is followed by the four parts of the address in order: 192 is C0, 168 is A8, 0 is
        // 00 and 10 is 0A.
        QCOMPARE(received[0].bytes, Hex("FC 01 C0 A8 00 0A"));
        QCOMPARE(received[0].sourcePort, std::uint16_t{6500});
        QVERIFY(f.messages.texts.isEmpty());
    }

    void gatewaySettingsGoOutTwice_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("CAN") << "FC 02 06" << Hex("FC 02 06");
        QTest::newRow("LED") << "FC 03 FF" << Hex("FC 03 FF");
        QTest::newRow("one byte") << "FC" << Hex("FC");
        // An empty row is still sent: UDP carries datagrams without payload, so two empty ones are
        // expected, not none.
        QTest::newRow("empty") << "" << QByteArray();
        // Characters that are not hex digits do not stop the send. 7 and A are the low four bits
        // of the codes of G (47) and Z (5A).
        QTest::newRow("non-hex is converted") << "GZ 02" << Hex("7A 02");
    }

    void gatewaySettingsGoOutTwice()
    {
        QFETCH(QString, row);
        QFETCH(QByteArray, payload);
        UdpPeer gateway;
        WindowFixture f;
        f.Click(C::GatewayButton);
        f.Type(C::CommandRow1, row);
        f.Click(C::SendRow1);
        QCOMPARE(Payloads(gateway.Collect()), (QList<QByteArray>{payload, payload}));
    }

    // Both copies leave in one go where the system allows; each is still a
    // line of the log of its own, and a gateway off this computer's networks
    // fails both, each with the reason.
    void eachCopyIsALineOfTheLog_data()
    {
        QTest::addColumn<QString>("address");
        // The kind is passed as int, so that neither the column nor QCOMPARE needs support for the
        // enum type.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("arrived");
        QTest::newRow("reached") << "192.168.0.8" << static_cast<int>(TrafficKind::Sent) << 2;
        QTest::newRow("not on a network of this computer")
            << "10.77.0.1" << static_cast<int>(TrafficKind::Failed) << 0;
    }

    void eachCopyIsALineOfTheLog()
    {
        QFETCH(QString, address);
        QFETCH(int, kind);
        QFETCH(int, arrived);
        UdpPeer gateway;
        WindowFixture f;
        f.Click(C::GatewayButton);
        // The field starts out with an address that reaches the peer, as the tests that leave it
        // alone show, so it is emptied before another is typed.
        f.Clear(C::TargetAddr);
        f.Type(C::TargetAddr, address);
        f.Click(C::CanSetButton);
        // The log may hold lines already, so only those added by this click are checked. There
        // must be two even when nothing arrives.
        const std::size_t before = f.Window().TrafficLog().Size();
        f.Click(C::SendRow1);
        QCOMPARE(gateway.Collect().size(), arrived);
        const auto events = f.Window().TrafficLog().Snapshot();
        QCOMPARE(events.size(), before + 2);
        for (std::size_t i = before; i < events.size(); ++i) {
            QCOMPARE(static_cast<int>(events[i].kind), kind);
            QCOMPARE(events[i].bytes, (std::vector<std::uint8_t>{0xFC, 0x02, 0x06}));
            // A note is present exactly when the copy failed.
            QCOMPARE(events[i].note.empty(), kind == static_cast<int>(TrafficKind::Sent));
        }
    }

    void canButtonToWire()
    {
        UdpPeer gateway;
        WindowFixture f;
        f.Click(C::GatewayButton);
        f.Click(C::CanSetButton);
        f.Click(C::SendRow1);
        QCOMPARE(Payloads(gateway.Collect()), (QList<QByteArray>{Hex("FC 02 06"), Hex("FC 02 06")}));
    }

    void addressCommands_data()
    {
        QTest::addColumn<QString>("typedAddress");  // typed into 1010, or empty to type the row itself
        QTest::addColumn<QString>("row");
        QTest::addColumn<QByteArray>("sent");       // empty: refused with the message
        QTest::addColumn<QString>("why");           // the box's second line when refused
        QTest::newRow("last octet above 127") << "192.168.0.200" << "" << Hex("FC 01 C0 A8 00 C8") << "";
        QTest::newRow("last octet 0") << "192.168.0.0" << "" << QByteArray() << "the new address ends in 0";
        QTest::newRow("three parts") << "192.168.0" << "" << QByteArray() << "an address command needs 6 bytes";
        QTest::newRow("part above 255") << "10.0.0.256" << "" << QByteArray() << "an address part outside 0..255";
        QTest::newRow("negative part") << "-1.0.0.1" << "" << QByteArray() << "an address part outside 0..255";
        QTest::newRow("any first byte") << "" << "00 01 0A 00 00 01" << Hex("00 01 0A 00 00 01") << "";
        QTest::newRow("five bytes") << "" << "FC 01 0A 00 00" << QByteArray() << "an address command needs 6 bytes";
    }

    void addressCommands()
    {
        QFETCH(QString, typedAddress);
        QFETCH(QString, row);
        QFETCH(QByteArray, sent);
        QFETCH(QString, why);
        UdpPeer gateway;
        WindowFixture f;
        f.Click(C::GatewayButton);
        if (!typedAddress.isEmpty())
            f.Type(C::NewAddr, typedAddress);
        else
            f.Type(C::CommandRow1, row);
        const QString composed = f.Text(C::CommandRow1);
        f.Click(C::SendRow1);
        const auto payloads = Payloads(gateway.Collect());
        if (sent.isEmpty()) {
            QVERIFY(payloads.isEmpty());
            QCOMPARE(f.messages.texts, QStringList{kBadAddress + "\n" + why});
        } else {
            QCOMPARE(payloads, QList<QByteArray>{sent});
            QVERIFY(f.messages.texts.isEmpty());
        }
        QCOMPARE(f.Text(C::CommandRow1), composed);  // the row is left as it was
    }

    void gatewayRows2To8SendNothing()
    {
        UdpPeer gateway;
        WindowFixture f;
        f.Click(C::GatewayButton);
        // Each row gets a command that row 1 would send, so the silence comes from the row's
        // position and not from its content.
        for (ControlId row : kCommandRows)
            f.Form().SetText(row, "FC 02 06");
        for (C button : {C::SendRow2, C::SendRow3, C::SendRow4, C::SendRow5, C::SendRow6, C::SendRow7, C::SendRow8})
            f.Click(button);
        QVERIFY(gateway.Collect().isEmpty());
        QVERIFY(f.messages.texts.isEmpty());
    }

    void withoutARouteEverySendAsksForOne()
    {
        UdpPeer gateway;
        WindowFixture f;
        f.Form().SetText(C::CommandRow1, "FC 02 06");
        // No product is chosen yet, so even a complete gateway command in row 1 only brings up the
        // question.
        f.Click(C::SendRow1);
        f.Click(C::FieldDeviceButton);
        f.Form().SetText(C::CommandRow2, "20 00 05 00");
        f.Click(C::SendRow2);
        // Nothing was put in row 8, and the question still comes: the route is checked whatever
        // the row holds.
        f.Click(C::SendRow8);
        QVERIFY(gateway.Collect().isEmpty());
        QCOMPARE(f.messages.texts, (QStringList{kChooseRoute, kChooseRoute, kChooseRoute}));
    }

    void fieldDeviceCommandsTravelInTheEnvelope_data()
    {
        // Counts from 0 as an index into kCommandRows, so row 2 is 1. The table of
        // everyByteOfTheRowGoesOut counts from 1.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("row 2") << 1 << "20 00 05 00" << Hex("00 00 06 14 04 20 00 05 00");
        // The envelope goes out even without a command, with a count of 00 and nothing after it.
        QTest::newRow("empty row 8") << 7 << "" << Hex("00 00 06 14 00");
        QTest::newRow("nine bytes, row 5")
            << 4 << "01 02 03 04 05 06 07 08 09" << Hex("00 00 06 14 09 01 02 03 04 05 06 07 08 09");
        // The space at the end of the row adds no byte: three bytes, count 03.
        QTest::newRow("row 1") << 0 << "10 00 76 " << Hex("00 00 06 14 03 10 00 76");
    }

    void fieldDeviceCommandsTravelInTheEnvelope()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(QByteArray, payload);
        // Must keep the order of kCommandRows, since one index picks both the row and its button.
        const C sendButtons[] = {C::SendRow1, C::SendRow2, C::SendRow3, C::SendRow4,
                                 C::SendRow5, C::SendRow6, C::SendRow7, C::SendRow8};
        UdpPeer gateway;
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Choose(C::Route, 0);
        f.Type(kCommandRows[row], text);
        f.Click(sendButtons[row]);
        const auto received = gateway.Collect();
        QCOMPARE(Payloads(received), QList<QByteArray>{payload});
        // QCOMPARE leaves the test when it fails, so the line above guarantees that there is an
        // element 0 to read.
        QCOMPARE(received[0].sourcePort, std::uint16_t{6500});
    }

    void theRouteChosenLastStaysInForce()
    {
        UdpPeer gateway;
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Choose(C::Route, 0);
        // Hiding the address field must not clear the route, or the send below would ask for one
        // instead of using the envelope.
        f.Choose(C::Route, 2);  // the prompt item hides 1005 but keeps the route
        QVERIFY(!f.Shown(C::TargetAddr));
        f.Type(C::CommandRow3, "80 07");
        f.Click(C::SendRow3);
        QCOMPARE(Payloads(gateway.Collect()), QList<QByteArray>{Hex("00 00 06 14 02 80 07")});
    }

    void aCountWiderThanAByteIsNotSent()
    {
        UdpPeer gateway;
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Choose(C::Route, 0);
        f.Choose(C::Mode, 3);
        f.Type(C::Count, "300");
        // 300 is 12C in hex, three digits where a byte has two. The send is refused as a whole
        // with "fault"; the count is not cut to 2C, and the row stays as composed.
        QCOMPARE(f.Text(C::CommandRow2), QStringLiteral("20 00 45 12C"));
        f.Click(C::SendRow2);
        QVERIFY(gateway.Collect().isEmpty());
        QCOMPARE(f.messages.texts, QStringList{QStringLiteral("fault")});
        QCOMPARE(f.Text(C::CommandRow2), QStringLiteral("20 00 45 12C"));
    }

    void theAddressFieldIsReadAtEverySend()
    {
        UdpPeer gateway;
        WindowFixture f;
        f.Click(C::GatewayButton);
        f.Clear(C::TargetAddr);
        f.Type(C::TargetAddr, "localhost");  // a host name is looked up
        f.Click(C::CanSetButton);
        f.Click(C::SendRow1);
        QCOMPARE(gateway.Collect().size(), 2);
        f.Clear(C::TargetAddr);
        // The invalid top-level domain is reserved and never resolves. The failed lookup must not
        // block later sends, which the last address shows.
        f.Type(C::TargetAddr, "no-such-host.invalid");
        f.Click(C::SendRow1);
        QVERIFY(gateway.Collect().isEmpty());
        QVERIFY(f.messages.texts.isEmpty());  // an unresolvable name is not reported
        f.Clear(C::TargetAddr);
        f.Type(C::TargetAddr, "127.0.0.1");
        f.Click(C::SendRow1);
        QCOMPARE(gateway.Collect().size(), 2);
    }

    void theWholeHostNameIsLookedUp_data()
    {
        QTest::addColumn<bool>("gateway");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sent");
        const QString longName = QStringLiteral("gw-line-a.factory.example.internal");
        // 253 characters is the longest host name DNS allows, and 63 the longest label: 61 + 63 +
        // 63 + 63 letters and three dots.
        const QString longest = QString(61, 'a') + "." + QString(63, 'b') + "." + QString(63, 'c') + "." +
                                QString(63, 'd');  // 253 characters
        for (bool gateway : {true, false}) {
            const char* route = gateway ? "gateway route, " : "envelope route, ";
            QTest::addRow("%s34 characters", route) << gateway << longName << true;
            QTest::addRow("%s253 characters", route) << gateway << longest << true;
            // The extra x makes the first label 62 long, which is still allowed, so only the total
            // length can be the reason for the refusal.
            QTest::addRow("%s254 characters", route) << gateway << ("x" + longest) << false;
        }
    }

    void theWholeHostNameIsLookedUp()
    {
        QFETCH(bool, gateway);
        QFETCH(QString, name);
        QFETCH(bool, sent);
        UdpPeer peer;
        WindowFixture f;
        const NameServerStandIn nameServer(f.Dlg().Sender().Lookups());
        ChooseRoute(f, gateway);
        f.Form().SetText(C::TargetAddr, name.toStdString());
        f.Click(gateway ? C::SendRow1 : C::SendRow2);
        const auto received = peer.Collect(300);
        QCOMPARE(nameServer.Asked(), sent ? QStringList{name} : QStringList{});
        QCOMPARE(received.size(), sent ? (gateway ? 2 : 1) : 0);
        const QString why = QString("the gateway address has %1 characters, more than a host name can have").arg(name.size());
        QCOMPARE(f.messages.texts, sent ? QStringList{} : QStringList{kBadAddress + "\n" + why});
    }

    void everyByteOfTheRowGoesOut_data()
    {
        QTest::addColumn<bool>("gateway");
        QTest::addColumn<int>("row");     // 1 to 8
        QTest::addColumn<int>("length");  // bytes in the row
        QTest::addColumn<bool>("sent");   // false: refused with "fault"
        QTest::newRow("envelope, row 2, 16 bytes") << false << 2 << 16 << true;
        // 255 is the largest count that fits the envelope's single count byte, and 256 is the
        // first that does not.
        QTest::newRow("envelope, row 8, 255 bytes") << false << 8 << 255 << true;
        QTest::newRow("envelope, row 5, 256 bytes") << false << 5 << 256 << false;
        QTest::newRow("envelope, row 1, 20 bytes") << false << 1 << 20 << true;
        QTest::newRow("gateway, row 1, 22 bytes") << true << 1 << 22 << true;
        QTest::newRow("gateway, row 1, 255 bytes") << true << 1 << 255 << true;
        // The gateway route has no count byte, yet the same limit of 255 bytes holds there.
        QTest::newRow("gateway, row 1, 256 bytes") << true << 1 << 256 << false;
    }

    void everyByteOfTheRowGoesOut()
    {
        QFETCH(bool, gateway);
        QFETCH(int, row);
        QFETCH(int, length);
        QFETCH(bool, sent);
        const C sendButtons[] = {C::SendRow1, C::SendRow2, C::SendRow3, C::SendRow4,
                                 C::SendRow5, C::SendRow6, C::SendRow7, C::SendRow8};
        UdpPeer peer;
        WindowFixture f;
        ChooseRoute(f, gateway);
        const QString text = CountingRow(length);
        f.Form().SetText(kCommandRows[row - 1], text.toStdString());
        f.Click(sendButtons[row - 1]);
        const QByteArray bytes = Hex(text.toLatin1().constData());
        QByteArray envelope = Hex("00 00 06 14");
        // 20 bytes give a count of 14, and 255 give FF. At 256 the cast does not hold the length,
        // but no datagram is expected then and the envelope goes unused.
        envelope.append(static_cast<char>(length)).append(bytes);
        // A refused row sends nothing, the gateway gets the bare bytes twice, and the field device
        // gets one envelope.
        const QList<QByteArray> expected = !sent ? QList<QByteArray>{}
                                           : gateway ? QList<QByteArray>{bytes, bytes}
                                                     : QList<QByteArray>{envelope};
        QCOMPARE(Payloads(peer.Collect()), expected);
        QCOMPARE(f.messages.texts, sent ? QStringList{} : QStringList{QStringLiteral("fault")});
    }

    // A field device configured through the gateway: mode, protocol lines, sent in turn.
    void aFieldDeviceConfiguredThroughTheGateway()
    {
        UdpPeer gateway;
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Choose(C::Model, 2);
        f.Choose(C::Route, 0);
        f.Choose(C::ChannelBaud, 0);
        f.Choose(C::Mode, 3);  // response mode, 9600
        f.Choose(C::Packing, 0);
        f.Type(C::ProtocolText, "HELLO WORLD!");
        f.Click(C::SendProtocolButton);
        // The last byte, 0C, is the length of the text: HELLO WORLD! has 12 characters.
        QCOMPARE(f.Text(C::CommandRow2), QStringLiteral("20 00 40 0C"));
        // Sent from row 2 downwards, because the comparison below also checks the order of
        // arrival.
        for (C send : {C::SendRow2, C::SendRow3, C::SendRow4, C::SendRow5})
            f.Click(send);
        QCOMPARE(Payloads(gateway.Collect()), (QList<QByteArray>{
                               Hex("00 00 06 14 04 20 00 40 0C"),
                               Hex("00 00 06 14 08 20 10 48 45 4C 4C 4F 20"),
                               Hex("00 00 06 14 08 20 11 57 4F 52 4C 44 21"),
                               Hex("00 00 06 14 02 20 12"),
                           }));
        QVERIFY(f.messages.texts.isEmpty());
    }
};

MORVANE_GUI_TEST_MAIN(DatagramSendTest)
#include "datagram_send_test.moc"
