// The field device's configuration record in row 1, composed by clicks and typing.
#include <QTest>

#include "gui/test_main.h"
#include "gui/window_fixture.h"

using C = ControlId;

namespace {

// A new window has no product chosen; the tests below go through this click before they use the
// category list.
void ChooseFieldDevice(WindowFixture& f) { f.Click(C::FieldDeviceButton); }

}  // namespace

// QTest runs every private slot as a test of its own, so shared helpers stay outside the class.
// Each test builds a new window, picks the field device and a category by list index, and reads
// the result as text from row 1. The categories write to one shared record, so what one leaves
// there shows up in the next.
class ConfigRecordTest : public QObject {
    Q_OBJECT

private slots:
    void communicationSettingsFromTheThreeLists()
    {
        WindowFixture f;
        ChooseFieldDevice(f);
        f.Choose(C::ConfigCategory, 0);
        QVERIFY(f.Shown(C::CanSpeed) && f.Shown(C::ResponseKind) && f.Shown(C::FrameFormat));
        QVERIFY(!f.Shown(C::ConfigValue));
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("10 00 00 "));
        // The low digit of the settings byte is the speed index, and the other two lists fill the
        // high digit. 6 with both others at 1 gives 76; going back to speed 3 gives 73, with the 7
        // untouched.
        f.Choose(C::CanSpeed, 6);
        f.Choose(C::ResponseKind, 1);
        f.Choose(C::FrameFormat, 1);
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("10 00 76 "));
        f.Choose(C::CanSpeed, 3);  // only its own bits change
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("10 00 73 "));
    }

    void valueControlsStandBesideTheCategoryList()
    {
        WindowFixture f;
        ChooseFieldDevice(f);
        const Rect rc = f.Dlg().State().m_rcCanSpeed;
        const int w = rc.Width();
        f.Choose(C::ConfigCategory, 0);
        // The lists are laid out with a gap of 10. With rc.right at rc.left + w, the first ends at
        // rc.left + 2w - 40 and the second starts at 2w - 30; that one ends at 3w - 80 and the
        // third starts at 3w - 70.
        QCOMPARE(f.Form().GetRect(C::CanSpeed).left, rc.right + 60);
        QCOMPARE(f.Form().GetRect(C::CanSpeed).Width(), w - 100);
        QCOMPARE(f.Form().GetRect(C::ResponseKind).left, rc.left + 2 * w - 30);
        QCOMPARE(f.Form().GetRect(C::ResponseKind).Width(), w - 50);
        QCOMPARE(f.Form().GetRect(C::FrameFormat).left, rc.left + 3 * w - 70);
        QCOMPARE(f.Form().GetRect(C::FrameFormat).Width(), w - 70);
        f.Choose(C::ConfigCategory, 1);
        QVERIFY(!f.Shown(C::CanSpeed) && !f.Shown(C::ResponseKind) && !f.Shown(C::FrameFormat));
        QCOMPARE(f.Form().GetRect(C::ConfigValue), Rect::FromSize(rc.right + 60, rc.top, w, rc.Height() + 14));
        f.Choose(C::ConfigCategory, 5);
        QVERIFY(!f.Shown(C::ConfigValue));
    }

    void typedValues_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("row");
        QTest::newRow("receive address") << 1 << "A1B2C3D4" << "10 10 A1 B2 C3 D4 ";
        QTest::newRow("send address") << 3 << "A1B2C3D4" << "10 31 A1 B2 C3 D4 ";
        // Addresses are always four bytes: missing digits count as zero, and a single digit is the
        // high half of its byte, so A becomes A0.
        QTest::newRow("short text") << 1 << "A1B2" << "10 10 A1 B2 00 00 ";
        QTest::newRow("one digit") << 1 << "A" << "10 10 A0 00 00 00 ";
        QTest::newRow("lower case") << 3 << "ab" << "10 31 AB 00 00 00 ";
        QTest::newRow("raw low digit") << 1 << "1G" << "10 10 27 00 00 00 ";
        // The first byte is the length and decides how many data bytes are shown: 3 hides the
        // typed DD, 0 leaves only the length byte, and anything above 4 shows all four.
        QTest::newRow("send data, length 3") << 2 << "03AABBCCDD" << "10 20 03 AA BB CC ";
        QTest::newRow("send data, length 0") << 2 << "00" << "10 20 00 ";
        QTest::newRow("send data, length FF") << 2 << "FFAABBCCDD" << "10 20 FF AA BB CC DD ";
        // The same text gives 27 as an address and 17 here, so the two conversions cannot be
        // merged. 17 is above 4, so all data bytes show.
        QTest::newRow("send data, hex low digit") << 2 << "1G" << "10 20 17 00 00 00 00 ";
        QTest::newRow("period 1000") << 4 << "1000" << "10 40 03 E8 ";
        // Only the low 16 bits are kept: 65537 is 0x10001 and leaves 00 01, and -1 leaves FF FF.
        QTest::newRow("period 65537") << 4 << "65537" << "10 40 00 01 ";
        QTest::newRow("period -1") << 4 << "-1" << "10 40 FF FF ";
        QTest::newRow("period letters") << 4 << "x1" << "10 40 00 00 ";
    }

    void typedValues()
    {
        QFETCH(int, category);
        QFETCH(QString, typed);
        QFETCH(QString, row);
        WindowFixture f;
        ChooseFieldDevice(f);
        f.Choose(C::ConfigCategory, category);
        f.Type(C::ConfigValue, typed);
        QCOMPARE(f.Text(C::CommandRow1), row);
    }

    void theRecordOutlivesCategoriesResetsAndProducts()
    {
        WindowFixture f;
        ChooseFieldDevice(f);
        f.Choose(C::ConfigCategory, 1);
        f.Type(C::ConfigValue, "A1B2C3D4");
        // The settings byte is the first byte of the shared record, so it now reads as the A1
        // typed for the address.
        f.Choose(C::ConfigCategory, 0);
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("10 00 A1 "));
        // A1 is above 4: send data shows all seven bytes; byte 6 was never written.
        f.Choose(C::ConfigCategory, 2);
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("10 20 A1 B2 C3 D4 00 "));
        f.Choose(C::ConfigCategory, 3);
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("10 31 A1 B2 C3 D4 "));
        QCOMPARE(f.Text(C::ConfigValue), QStringLiteral("A1B2C3D4"));

        // Starting over and visiting the other product empties the row but not the record. The row
        // stays blank until a category is chosen again.
        f.Click(C::StartOverButton);
        f.Click(C::GatewayButton);
        ChooseFieldDevice(f);
        QCOMPARE(f.Text(C::CommandRow1), QString());
        f.Choose(C::ConfigCategory, 1);
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("10 10 A1 B2 C3 D4 "));
    }

    void canSettingsCategoryShowsNoRecord()
    {
        WindowFixture f;
        ChooseFieldDevice(f);
        f.Choose(C::ConfigCategory, 1);
        // Puts a byte in the record first, so that the empty row below is due to category 5 and
        // not to an empty record.
        f.Type(C::ConfigValue, "11");
        f.Choose(C::ConfigCategory, 5);
        QCOMPARE(f.Text(C::CommandRow1), QString());
        QCOMPARE(f.Dlg().State().m_nConfigCategory, 5);
    }
};

MORVANE_GUI_TEST_MAIN(ConfigRecordTest)
#include "config_record_test.moc"
