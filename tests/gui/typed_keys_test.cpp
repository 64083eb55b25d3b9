// Real keys in the real fields: each key rewrites its row at once, the
// fields take what the device's values need at their width, and a value
// refused mid-typing answers with its box while the field is set back.
// What the rows then hold for every setting is in the logic tables.
#include <QTest>

#include "gui/test_main.h"
#include "gui/window_fixture.h"

using C = ControlId;

class TypedKeysTest : public QObject {
    Q_OBJECT

private slots:
    void addressIsRewrittenAtEveryKeystroke()
    {
        WindowFixture f;
        f.Click(C::GatewayButton);
        f.Click(C::IpSetButton);
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("FC 01 "));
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
        QCOMPARE(f.Text(C::NewAddr), QStringLiteral("255.255.255.255"));
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("FC 01 FF FF FF FF "));
    }

    void theMovedValueFieldTakesAWholeAddress()
    {
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Choose(C::ConfigCategory, 1);
        f.Type(C::ConfigValue, "A1B2C3D4");
        QCOMPARE(f.Text(C::ConfigValue), QStringLiteral("A1B2C3D4"));
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("10 10 A1 B2 C3 D4 "));
    }

    void aRefusedValueAnswersWithItsBoxAndIsSetBack()
    {
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Type(C::Value80, "11");
        QTest::qWait(20);
        QCOMPARE(f.messages.texts, QStringList{QStringLiteral("fault")});
        QCOMPARE(f.Text(C::Value80), QStringLiteral("10"));
        QCOMPARE(f.Text(C::CommandRow3), QStringLiteral("80 0A"));
    }
};

MORVANE_GUI_TEST_MAIN(TypedKeysTest)
#include "typed_keys_test.moc"
