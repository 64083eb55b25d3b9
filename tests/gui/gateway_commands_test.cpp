// The gateway's address, CAN bit-rate and status LED commands in row 1.
#include <QTest>

#include "gui/test_main.h"
#include "gui/window_fixture.h"

using C = ControlId;

// Drives the gateway's settings through clicks, typing and list choices, and reads the resulting
// command back from row 1. Each test builds its own WindowFixture, so nothing carries over between
// them. The product button comes first because the same setting buttons act differently by
// product: with a field device chosen, the CAN and LED buttons leave row 1 empty.
class GatewayCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void addressIsRewrittenAtEveryKeystroke()
    {
        WindowFixture f;
        f.Click(C::GatewayButton);
        f.Click(C::IpSetButton);
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("FC 01 "));
        // One entry for each of the twelve keystrokes. A number enters the command only when its
        // dot is typed: "192" adds nothing, "192." adds C0. The third dot completes the 0 and also
        // brings in the last number, still empty, as 00; the final keys then turn it into 01 and
        // 0A.
        const QStringList expected{"FC 01 ",          "FC 01 ",          "FC 01 ",          "FC 01 C0 ",
                                   "FC 01 C0 ",       "FC 01 C0 ",       "FC 01 C0 ",       "FC 01 C0 A8 ",
                                   "FC 01 C0 A8 ",    "FC 01 C0 A8 00 00 ", "FC 01 C0 A8 00 01 ",
                                   "FC 01 C0 A8 00 0A "};
        const QString typed = QStringLiteral("192.168.0.10");
        QStringList seen;
        for (QChar c : typed) {
            QTest::keyClick(f.Control(C::NewAddr), c.toLatin1());
            seen << f.Text(C::CommandRow1);
        }
        QCOMPARE(seen, expected);
    }

    void theWidestAddressFitsTheField()
    {
        WindowFixture f;
        f.Click(C::GatewayButton);
        f.Type(C::NewAddr, "255.255.255.255");
        // Fifteen characters is the longest dotted address, so a field that refused any of them
        // would fail here.
        QCOMPARE(f.Text(C::NewAddr), QStringLiteral("255.255.255.255"));
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("FC 01 FF FF FF FF "));
    }

    void ipButtonEmptiesTheFieldAndWritesTheBareCommand()
    {
        WindowFixture f;
        f.Click(C::GatewayButton);
        f.Type(C::NewAddr, "10.0.0.7");
        f.Click(C::IpSetButton);
        QCOMPARE(f.Text(C::NewAddr), QString());
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("FC 01 "));
        // Row 1 is emptied by hand so that the second click has to write the command itself. The
        // address field is already empty, so no change of its text could do it.
        f.Form().SetText(C::CommandRow1, "");
        f.Click(C::IpSetButton);  // the field already empty
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("FC 01 "));
    }

    void canAndLedButtonsPresetTheirListsAndChoicesFollow()
    {
        WindowFixture f;
        f.Click(C::GatewayButton);
        f.Click(C::CanSetButton);
        QCOMPARE(f.Combo(C::CanSpeed)->currentText(), QStringLiteral("1M"));
        // The last byte follows the list: the preset 1M gives 06 and choosing index 3 gives 03.
        // Unlike the address command, this one ends without a space.
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("FC 02 06"));
        f.Choose(C::CanSpeed, 3);
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("FC 02 03"));
        f.Click(C::LedSetButton);
        QCOMPARE(f.Combo(C::Led)->currentText(), QStringLiteral("0xFF"));
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("FC 03 FF"));
        f.Choose(C::Led, 0);
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("FC 03 00"));
    }

    void forAFieldDeviceCanAndLedWriteNothing()
    {
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Click(C::CanSetButton);
        f.Click(C::LedSetButton);
        QCOMPARE(f.Text(C::CommandRow1), QString());
        QVERIFY(!f.Shown(C::CanSpeed) && !f.Shown(C::Led));
        // The hidden bit-rate list was still set to 1M, and shows it with category 0.
        f.Choose(C::ConfigCategory, 0);
        QCOMPARE(f.Combo(C::CanSpeed)->currentText(), QStringLiteral("1M"));
    }

    void theAddressFieldOutlivesTheReset()
    {
        WindowFixture f;
        f.Click(C::GatewayButton);
        f.Type(C::NewAddr, "192.168.0.10");
        f.Click(C::GatewayButton);
        // The second click on the gateway button resets the form. Row 1 is cleared and the address
        // stays, but the kept address must not write its command again.
        QCOMPARE(f.Text(C::NewAddr), QStringLiteral("192.168.0.10"));
        QCOMPARE(f.Text(C::CommandRow1), QString());
    }
};

MORVANE_GUI_TEST_MAIN(GatewayCommandsTest)
#include "gateway_commands_test.moc"
