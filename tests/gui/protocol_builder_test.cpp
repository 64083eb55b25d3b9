// The send and receive protocol builders, their rows and their chains into
// rows 2 and 3; and a field device configured through the gateway end to end.
#include <QTest>

#include "gui/test_main.h"
#include "gui/udp_peer.h"
#include "gui/window_fixture.h"

using C = ControlId;

namespace {

// The send builder fills rows 3 to 5 and the receive builder rows 4 to 8, with row 3 for its data
// type. Reading all six lets a test see rows that should have stayed alone.
const C kRows3To8[] = {C::CommandRow3, C::CommandRow4, C::CommandRow5,
                       C::CommandRow6, C::CommandRow7, C::CommandRow8};

QStringList Rows3To8(WindowFixture& f)
{
    QStringList rows;
    for (C row : kRows3To8)
        rows << f.Text(row);
    return rows;
}

// A negative packing leaves that list on its preset, which is how a test builds with no packing
// chosen.
void ResponseMode(WindowFixture& f, int packing)
{
    f.Click(C::FieldDeviceButton);
    f.Choose(C::Mode, 3);
    if (packing >= 0)
        f.Choose(C::Packing, packing);
}

void ContinuousMode(WindowFixture& f, int dataType)
{
    f.Click(C::FieldDeviceButton);
    f.Choose(C::Mode, 4);
    f.Choose(C::DataType, dataType);
}

}  // namespace

class ProtocolBuilderTest : public QObject {
    Q_OBJECT

private slots:
    // Each row starts with two bytes, 20 and a second that counts up from 10, and then carries at
    // most six bytes of the text.
    void sendProtocol_data()
    {
        QTest::addColumn<int>("packing");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("rows");  // rows 3, 4, 5
        QTest::newRow("ASCII HELLO") << 0 << "HELLO" << "5" << QStringList{"20 10 48 45 4C 4C 4F ", "", ""};
        // Six bytes fill the first row exactly, and the next still gets its two leading bytes with
        // nothing after them. The empty text gives a bare first row in the same way.
        QTest::newRow("ASCII six") << 0 << "ABCDEF" << "6" << QStringList{"20 10 41 42 43 44 45 46 ", "20 11 ", ""};
        // Three rows carry 3 * 6 = 18 bytes, so S and T reach no row although the count says 20.
        QTest::newRow("ASCII twenty")
            << 0 << "ABCDEFGHIJKLMNOPQRST" << "20"
            << QStringList{"20 10 41 42 43 44 45 46 ", "20 11 47 48 49 4A 4B 4C ", "20 12 4D 4E 4F 50 51 52 "};
        QTest::newRow("ASCII eighteen")
            << 0 << "ABCDEFGHIJKLMNOPQR" << "18"
            << QStringList{"20 10 41 42 43 44 45 46 ", "20 11 47 48 49 4A 4B 4C ", "20 12 4D 4E 4F 50 51 52 "};
        // Two characters make one byte in HEX, so the sixteen typed here count as 8.
        QTest::newRow("HEX eight") << 1 << "A1A2A3A4A5A6A7A8" << "8"
                                   << QStringList{"20 10 A1 A2 A3 A4 A5 A6 ", "20 11 A7 A8 ", ""};
        // The count is the length halved and rounded down: 3 / 2 = 1, and the C without a partner
        // is left out.
        QTest::newRow("HEX odd") << 1 << "ABC" << "1" << QStringList{"20 10 AB ", "", ""};
        // The blank takes part in the pairing. Five characters give two pairs, "12" and " 3",
        // which become 12 and 03, and the 4 is left over.
        QTest::newRow("HEX with a blank") << 1 << "12 34" << "2" << QStringList{"20 10 12 03 ", "", ""};
        QTest::newRow("empty") << 0 << "" << "0" << QStringList{"20 10 ", "", ""};
        QTest::newRow("no packing chosen") << -1 << "AB" << "2" << QStringList{"20 10 41 42 ", "", ""};
    }

    void sendProtocol()
    {
        QFETCH(int, packing);
        QFETCH(QString, text);
        QFETCH(QString, count);
        QFETCH(QStringList, rows);
        WindowFixture f;
        ResponseMode(f, packing);
        // The filler tells a row that was cleared from one that was never written: unused rows
        // among 3 to 5 must turn empty, while 6 to 8 must keep it.
        for (C row : kRows3To8)
            f.Form().SetText(row, "99");  // left from an earlier build
        f.Type(C::ProtocolText, text);
        f.Click(C::SendProtocolButton);
        QCOMPARE(f.Text(C::Count), count);
        // The last byte is the count in two hex digits, so 20 characters show as 14.
        QCOMPARE(f.Text(C::CommandRow2), QStringLiteral("20 00 45 %1").arg(count.toInt(), 2, 16, QLatin1Char('0')).toUpper());
        QCOMPARE(Rows3To8(f).mid(0, 3), rows);
        QCOMPARE(Rows3To8(f).mid(3), (QStringList{"99", "99", "99"}));  // not the send builder's rows
        QCOMPARE(f.Text(C::ProtocolText), text);
    }

    void receiveProtocol_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");  // 1038 afterwards
        QTest::addColumn<QString>("value");  // 1040 afterwards
        QTest::addColumn<QStringList>("rows");  // rows 4 to 8
        QTest::newRow("ASCII") << 0 << "AB" << "AB" << "" << QStringList{"20 30 41 42 ", "", "", "", ""};
        // HEX wraps the text in three characters on either side, and the value becomes the length
        // of the text between. "AB" gives 3 + 2 + 3 = 8 bytes, six in row 4 and two in row 5.
        QTest::newRow("HEX") << 1 << "AB" << "' 'AB'*'" << "2"
                             << QStringList{"20 30 27 20 27 41 42 27 ", "20 31 2A 27 ", "", "", ""};
        QTest::newRow("HEX empty") << 1 << "" << "' ''*'" << "0"
                                   << QStringList{"20 30 27 20 27 27 2A 27 ", "20 31 ", "", "", ""};
        const QString thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
        QTest::newRow("thirty bytes") << 2 << thirty << thirty << ""
                                      << QStringList{"20 30 41 42 43 44 45 46 ", "20 31 47 48 49 4A 4B 4C ",
                                                     "20 32 4D 4E 4F 50 51 52 ", "20 33 53 54 55 56 57 58 ",
                                                     "20 34 59 5A 30 31 32 33 "};
        // Five rows of six hold 30 bytes, so the last character stays in the field but appears in
        // no row.
        QTest::newRow("thirty-one bytes") << 2 << thirty + "4" << thirty + "4" << ""
                                          << QStringList{"20 30 41 42 43 44 45 46 ", "20 31 47 48 49 4A 4B 4C ",
                                                         "20 32 4D 4E 4F 50 51 52 ", "20 33 53 54 55 56 57 58 ",
                                                         "20 34 59 5A 30 31 32 33 "};
    }

    void receiveProtocol()
    {
        QFETCH(int, dataType);
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, rows);
        WindowFixture f;
        ContinuousMode(f, dataType);
        for (C row : kRows3To8)
            if (row != C::CommandRow3)
                f.Form().SetText(row, "99");  // left from an earlier build
        f.Form().SetText(C::ProtocolText, text.toStdString());
        f.Click(C::ReceiveProtocolButton);
        QCOMPARE(f.Text(C::ProtocolText), field);
        QCOMPARE(f.Text(C::DataTypeValue), value);
        QCOMPARE(Rows3To8(f).mid(1), rows);
        // Row 3 holds the data type, with the marked span's length for HEX.
        const QString row3 = dataType == 1 ? QStringLiteral("20 20 02 %1").arg(value.toInt(), 2, 10, QLatin1Char('0'))
                                           : QStringLiteral("20 20 0%1 00").arg(dataType + 1);
        // The third byte is the list item plus one: item 0 gives 01 and item 2 gives 03. For HEX
        // the last byte is the span's length in decimal digits, unlike the hex count of the send
        // builder.
        QCOMPARE(f.Text(C::CommandRow3), row3);
    }

    void aSecondReceiveBuildWrapsAgain()
    {
        WindowFixture f;
        ContinuousMode(f, 1);
        f.Type(C::ProtocolText, "AB");
        f.Click(C::ReceiveProtocolButton);
        f.Click(C::ReceiveProtocolButton);
        // The second build takes the wrapped text as its input and wraps it once more. A quote now
        // follows the opening marks at once, so the span counts as 0. The 3 + 8 + 3 = 14 bytes
        // fill rows of 6, 6 and 2.
        QCOMPARE(f.Text(C::ProtocolText), QStringLiteral("' '' 'AB'*''*'"));
        QCOMPARE(f.Text(C::DataTypeValue), QStringLiteral("0"));
        QCOMPARE(f.Text(C::CommandRow3), QStringLiteral("20 20 02 00"));
        QCOMPARE(Rows3To8(f).mid(1),
                 (QStringList{"20 30 27 20 27 27 20 27 ", "20 31 41 42 27 2A 27 27 ", "20 32 2A 27 ", "", ""}));
    }

    void aFieldDeviceConfiguredThroughTheGateway()
    {
        UdpPeer gateway;
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Choose(C::Model, 2);
        f.Choose(C::Route, 0);
        // The rate shows in row 2's third byte: item 0 gives 40 here, where the preset item 5
        // gives 45 in sendProtocol(). The 0C after it is the text's 12 characters.
        f.Choose(C::ChannelBaud, 0);
        f.Choose(C::Mode, 3);  // response mode, 9600
        f.Choose(C::Packing, 0);
        f.Type(C::ProtocolText, "HELLO WORLD!");
        f.Click(C::SendProtocolButton);
        QCOMPARE(f.Text(C::CommandRow2), QStringLiteral("20 00 40 0C"));
        for (C send : {C::SendRow2, C::SendRow3, C::SendRow4, C::SendRow5})
            f.Click(send);
        // Each payload holds the same four bytes, then the number of bytes in the row, then the
        // row. The twelve characters fill rows 3 and 4, so row 5 goes out with only its two
        // leading bytes and a length of 02.
        QCOMPARE(Payloads(gateway.Collect()), (QList<QByteArray>{
                               Hex("00 00 06 14 04 20 00 40 0C"),
                               Hex("00 00 06 14 08 20 10 48 45 4C 4C 4F 20"),
                               Hex("00 00 06 14 08 20 11 57 4F 52 4C 44 21"),
                               Hex("00 00 06 14 02 20 12"),
                           }));
        QVERIFY(f.messages.texts.isEmpty());
    }
};

MORVANE_GUI_TEST_MAIN(ProtocolBuilderTest)
#include "protocol_builder_test.moc"
