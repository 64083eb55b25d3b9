// The serial channel's mode, baud rate, count, value and data type in rows 2 and 3.
#include <QTest>

#include "gui/test_main.h"
#include "gui/window_fixture.h"

using C = ControlId;

namespace {

// The whole message is compared, so a change of its wording in the program has to be made here
// too.
const QString kUnsupported = QString::fromUtf8("지원하지 않는 기능입니다. 제품을 확인하시기 바랍니다.");
const C kBuilderControls[] = {C::Count, C::SendProtocolButton, C::ProtocolText, C::Packing,
                              C::DataType, C::ReceiveProtocolButton, C::DataTypeValue};

// The answer holds control numbers, and lists compare by position, so the numbers expected in
// modesShowTheirControls_data must stand in the order ShownAmong gives them.
QList<int> ShownBuilderControls(WindowFixture& f) { return f.ShownAmong(kBuilderControls); }

}  // namespace

// Every slot builds its own WindowFixture, so no choice or message carries over from one test to
// the next. A slot named with _data fills the table for its namesake, which Qt Test then runs once
// for each row. The class is declared in a .cpp file, so the .moc must be included at the end.
class ChannelCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // The third byte of row 2 holds the mode in its high digit and the speed in its low one. The
    // start gives 15; speed item 8 makes 18; mode item 6 makes 78, as the mode digit is the item
    // plus one. The model is chosen before the mode, since SSI is refused without the third model.
    void modeAndBaudMakeTheChannelByte()
    {
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Click(C::SerialSetButton);
        QCOMPARE(f.Text(C::CommandRow2), QStringLiteral("20 00 15 00"));
        f.Choose(C::ChannelBaud, 8);
        QCOMPARE(f.Text(C::CommandRow2), QStringLiteral("20 00 18 00"));
        f.Choose(C::Model, 2);
        f.Choose(C::Mode, 6);
        QCOMPARE(f.Text(C::CommandRow2), QStringLiteral("20 00 78 00"));
        QVERIFY(f.Shown(C::Count));
        QVERIFY(f.messages.texts.isEmpty());
    }

    // Lists the controls each mode shows; an empty list means that all those of the mode before
    // must be gone.
    void modesShowTheirControls_data()
    {
        QTest::addColumn<int>("modeItem");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("Gateway Mode 2") << 1 << QList<int>{};
        QTest::newRow("response") << 3 << QList<int>{1027, 1037, 1038, 1041};
        QTest::newRow("continuous") << 4 << QList<int>{1038, 1039, 1042};
        QTest::newRow("encoder") << 5 << QList<int>{};
        QTest::newRow("SSI") << 6 << QList<int>{1027};
    }

    void modesShowTheirControls()
    {
        QFETCH(int, modeItem);
        QFETCH(QList<int>, shown);
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Choose(C::Model, 2);
        f.Choose(C::Mode, 3);  // start from a mode with controls to hide
        f.Choose(C::Mode, modeItem);
        QCOMPARE(ShownBuilderControls(f), shown);
        // The window's state keeps the text field's designed place. The continuous mode widens the
        // field by 100 from the same corner, and the response mode shows it at its own width, so
        // the widening must be reckoned from the kept place and not from the current one.
        const Rect layout = f.Dlg().State().m_rcProtocolText;
        if (modeItem == 3)
            QCOMPARE(f.Form().GetRect(C::ProtocolText), layout);
        if (modeItem == 4)
            QCOMPARE(f.Form().GetRect(C::ProtocolText),
                     Rect::FromSize(layout.left, layout.top, layout.Width() + 100, layout.Height()));
    }

    void encoderAndSsiNeedTheThirdModel_data()
    {
        QTest::addColumn<int>("modelItem");  // -1: no model chosen
        QTest::addColumn<int>("modeItem");
        // Eight rows: each of the two modes with no model chosen, with the first two models, and
        // with the list's prompt entry, which counts as no model.
        for (int mode : {5, 6}) {
            const char* name = mode == 5 ? "encoder" : "SSI";
            QTest::addRow("%s, no model", name) << -1 << mode;
            QTest::addRow("%s, Tavik-520", name) << 0 << mode;
            QTest::addRow("%s, Tavik-530", name) << 1 << mode;
            QTest::addRow("%s, prompt item", name) << 3 << mode;
        }
    }

    // A refusal has to undo the choice in full: the list, the stored mode, row 2 and the controls
    // all go back to the first mode. Checking just one of them would miss a window that shows one
    // mode and sends another.
    void encoderAndSsiNeedTheThirdModel()
    {
        QFETCH(int, modelItem);
        QFETCH(int, modeItem);
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        if (modelItem >= 0)
            f.Choose(C::Model, modelItem);
        f.Choose(C::Mode, 3);  // the count field is showing before the refusal
        f.Choose(C::Mode, modeItem);
        // Exactly one message: setting the list back to item 0 must not raise a second one.
        QCOMPARE(f.messages.texts, QStringList{kUnsupported});
        QCOMPARE(f.Combo(C::Mode)->currentIndex(), 0);
        // The stored mode counts from 1 while the list counts from 0, so item 0 is mode 1, the
        // same 1 that stands in row 2's 15.
        QCOMPARE(f.Dlg().State().m_nMode, 1);
        // Row 2 and the count field show what "Gateway Mode 1" shows.
        QCOMPARE(f.Text(C::CommandRow2), QStringLiteral("20 00 15 00"));
        QCOMPARE(ShownBuilderControls(f), QList<int>{});
    }

    void countRewritesRow2()
    {
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Choose(C::Mode, 3);
        // The count goes into the last place of row 2 in hexadecimal, with at least two digits: 5
        // gives 05. 300 is 12C and is put into the row with all three digits.
        f.Type(C::Count, "5");
        QCOMPARE(f.Text(C::CommandRow2), QStringLiteral("20 00 45 05"));
        f.Clear(C::Count);
        f.Type(C::Count, "300");
        QCOMPARE(f.Text(C::CommandRow2), QStringLiteral("20 00 45 12C"));
    }

    // 10 is the highest value taken. 11 and -1 both lie outside the range and turn into 10, in the
    // field as well as in the row, with one "fault" each. Letters count as 0 and are left in the
    // field without a message.
    void valueCommand_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("faults");
        QTest::newRow("7") << "7" << "80 07" << "7" << 0;
        QTest::newRow("10") << "10" << "80 0A" << "10" << 0;
        QTest::newRow("11") << "11" << "80 0A" << "10" << 1;
        QTest::newRow("-1") << "-1" << "80 0A" << "10" << 1;
        QTest::newRow("letters") << "ab" << "80 00" << "ab" << 0;
    }

    void valueCommand()
    {
        QFETCH(QString, typed);
        QFETCH(QString, row);
        QFETCH(QString, field);
        QFETCH(int, faults);
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Type(C::Value80, typed);
        // Runs the event loop for a moment, so that anything the typing has queued is done before
        // the row and the field are read.
        QTest::qWait(20);
        QCOMPARE(f.Text(C::CommandRow3), row);
        QCOMPARE(f.Text(C::Value80), field);
        QCOMPARE(f.messages.texts.count(QStringLiteral("fault")), faults);
        if (typed == "7") {  // emptied again by the user
            f.Clear(C::Value80);
            QCOMPARE(f.Text(C::CommandRow3), QStringLiteral("80 00"));
        }
    }

    // The third byte is the data type's item plus one: item 1 gives 02 and item 0 gives 01. The
    // last byte is the value in hexadecimal, 10 as 0A, and it goes back to 00 with the type that
    // takes no value, so an old value is not sent with it.
    void dataTypeAndItsValue()
    {
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Choose(C::Mode, 4);
        f.Choose(C::DataType, 1);
        QVERIFY(f.Shown(C::DataTypeValue));
        QCOMPARE(f.Text(C::CommandRow3), QStringLiteral("20 20 02 00"));
        f.Type(C::DataTypeValue, "10");
        QCOMPARE(f.Text(C::CommandRow3), QStringLiteral("20 20 02 0A"));
        f.Choose(C::DataType, 0);
        QVERIFY(!f.Shown(C::DataTypeValue));
        QCOMPARE(f.Text(C::CommandRow3), QStringLiteral("20 20 01 00"));
        // With row 3 empty, the value stands alone after a blank.
        f.Choose(C::DataType, 1);
        // Editing the value field writes to row 3, so the field is cleared first and the row
        // emptied after it.
        f.Clear(C::DataTypeValue);
        f.Form().SetText(C::CommandRow3, "");
        f.Type(C::DataTypeValue, "3");
        QCOMPARE(f.Text(C::CommandRow3), QStringLiteral(" 03"));
    }
};

MORVANE_GUI_TEST_MAIN(ChannelCommandsTest)
#include "channel_commands_test.moc"
