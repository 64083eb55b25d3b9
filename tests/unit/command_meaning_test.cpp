// Every command the window composes, read back by the traffic log's decoder
// into the settings that composed it, in the window's own words; and what it
// does not compose, read as unknown.
#include <QTest>

#include "commands/address_command.h"
#include "commands/channel_commands.h"
#include "commands/config_record.h"
#include "commands/protocol_builder.h"
#include "log/command_meaning.h"
#include "transport/codec.h"
#include "transport/frames.h"

using Kind = CommandMeaning::Kind;
using Values = QList<int>;
// QTest stores the kind column in a QVariant, so the enum has to be a known metatype before any
// addColumn<Kind> or QFETCH. The macro must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)

namespace {

// Builds a zeroed record with the same calls as the commands under test: header first, then the
// bit fields, then the value text. A setting left at -1 is skipped, so its bits keep what the
// header step left there.
ConfigRecord Record(int category, std::string_view valueText, int canRate = -1, int format = -1, int reply = -1)
{
    ConfigRecord record{};
    WriteConfigHeader(record, category);
    // Zero is a real list position, so "not chosen" is any negative number and the test has to be
    // >= 0.
    if (canRate >= 0)
        SetCanRateBits(record, canRate);
    if (format >= 0)
        SetFrameFormatBit(record, format);
    if (reply >= 0)
        SetResponseKindBits(record, reply);
    ApplyConfigValueText(record, category, valueText);
    return record;
}

QByteArray Q(const std::string& text) { return QByteArray::fromStdString(text); }

}  // namespace

// QTest pairs each slot with the slot of the same name ending in _data and runs it once per row.
// Q_OBJECT inside a .cpp file also needs the .moc include at the end, or the link fails.
class CommandMeaningTest : public QObject {
    Q_OBJECT

private slots:
    // Rows come from the real composers where one is called here; the CAN rate and LED rows are
    // written out as text. Values holds the decoded numbers in order, data the raw bytes, and
    // either may be empty depending on the kind.
    void everyComposedCommandReadsBack_data()
    {
        QTest::addColumn<QByteArray>("row");  // as a composer wrote it
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Values>("values");
        QTest::addColumn<QByteArray>("data");  // hex, no blanks
        QTest::addColumn<QString>("words");

        QTest::newRow("new gateway address") << Q(ComposeAddressCommand("192.168.0.10")) << Kind::GatewayAddress
                                             << Values{192, 168, 0, 10} << QByteArray()
                                             << "IP 설정: 게이트웨이 새 주소 192.168.0.10";
        // The third byte is the position in the rate list, and the same numbering holds in the
        // communication settings: 2 is 100K, 3 is 125K, 6 is 1M.
        QTest::newRow("CAN 1M, from the button") << QByteArray("FC 02 06") << Kind::GatewayCanRate << Values{6}
                                                 << QByteArray() << "CAN 설정: 1M";
        QTest::newRow("CAN 125K, from the list") << QByteArray("FC 02 03") << Kind::GatewayCanRate << Values{3}
                                                 << QByteArray() << "CAN 설정: 125K";
        QTest::newRow("LED 0") << QByteArray("FC 03 00") << Kind::GatewayLed << Values{0} << QByteArray()
                               << "상태LED 설정: 0";
        QTest::newRow("LED 0xFF") << QByteArray("FC 03 FF") << Kind::GatewayLed << Values{255} << QByteArray()
                                  << "상태LED 설정: 0xFF";
        // The reply position and the decoded reply code differ. Position 1 sets the top three bits
        // of the settings byte to 3, so rate 6, format 1 and reply 1 give 0x76, which reads back
        // as 6, 1, 3.
        QTest::newRow("communication settings")
            << Q(FormatConfigRecord(Record(0, "", 6, 1, 1), 0)) << Kind::ConfigCommunication << Values{6, 1, 3}
            << QByteArray() << "통신설정: CAN 1M, 2.0B, 자동응답";
        // With no reply set the top three bits stay 0. That code has no name, so the words give
        // the number itself.
        QTest::newRow("communication settings before a reply mode is chosen")
            << Q(FormatConfigRecord(Record(0, "", 2), 0)) << Kind::ConfigCommunication << Values{2, 0, 0}
            << QByteArray() << "통신설정: CAN 100K, 2.0A, 코드 0";
        QTest::newRow("receive address") << Q(FormatConfigRecord(Record(1, "A1B2C3D4"), 1))
                                         << Kind::ConfigReceiveAddress << Values{} << QByteArray("A1B2C3D4")
                                         << "수신주소설정: A1B2C3D4";
        // Two bytes of text still make a four-byte address; the bytes not given read as 00.
        QTest::newRow("send address") << Q(FormatConfigRecord(Record(3, "0102"), 3)) << Kind::ConfigSendAddress
                                      << Values{} << QByteArray("01020000") << "송신주소설정: 01020000";
        // In send data the first two digits are the length and the rest is data: "02ABCD" is
        // length 2, then AB CD.
        QTest::newRow("send data, two bytes") << Q(FormatConfigRecord(Record(2, "02ABCD"), 2)) << Kind::ConfigSendData
                                              << Values{2} << QByteArray("ABCD")
                                              << "송신데이터설정: 길이 2, 데이터 AB CD";
        // The record carries at most four data bytes, yet the length is written as given. The
        // decoder must accept 9 followed by four bytes and report both as they stand.
        QTest::newRow("send data, length above 4") << Q(FormatConfigRecord(Record(2, "0911223344"), 2))
                                                   << Kind::ConfigSendData << Values{9} << QByteArray("11223344")
                                                   << "송신데이터설정: 길이 9, 데이터 11 22 33 44";
        QTest::newRow("send data, none") << Q(FormatConfigRecord(Record(2, "00"), 2)) << Kind::ConfigSendData
                                         << Values{0} << QByteArray() << "송신데이터설정: 길이 0";
        // The period is two bytes, high byte first: 1000 is 03 E8.
        QTest::newRow("send period") << Q(FormatConfigRecord(Record(4, "1000"), 4)) << Kind::ConfigSendPeriod
                                     << Values{1000} << QByteArray() << "송신주기설정: 1000";
        // Mode and baud position share one byte, mode in the high half: 1 and 5 give 0x15. The
        // last value is the count from the byte after it.
        QTest::newRow("mode and baud rate after the reset") << Q(ChannelCommand(ChannelByte(1, 5), 0))
                                                            << Kind::ChannelModeBaud << Values{1, 5, 0} << QByteArray()
                                                            << "직렬통신 설정: Gateway Mode 1, 115200 bps, 개수 0";
        QTest::newRow("response mode with a count") << Q(ChannelCommand(ChannelByte(4, 9), 12))
                                                    << Kind::ChannelModeBaud << Values{4, 9, 12} << QByteArray()
                                                    << "직렬통신 설정: 응답모드, 2,25M bps, 개수 12";
        // The type code is the list position plus one, so position 1 is written as 02 and decoded
        // as 2.
        QTest::newRow("data type HEX") << Q(DataTypeCommand(1)) << Kind::ChannelDataType << Values{2, 0}
                                       << QByteArray() << "데이터형 HEX, 값 0";
        // The value replaces the last byte of the finished type command: "20 20 02 00" with 5
        // becomes "20 20 02 05".
        QTest::newRow("data type with its value") << Q(DataTypeValueCommand(DataTypeCommand(1), 5))
                                                  << Kind::ChannelDataType << Values{2, 5} << QByteArray()
                                                  << "데이터형 HEX, 값 5";
        QTest::newRow("value 7") << Q(ValueCommand(7)) << Kind::ChannelValue << Values{7} << QByteArray() << "값 7";
        // A line holds six bytes, so these twelve make "HELLO " and "WORLD!". Because the last
        // line is full, a third line follows with its header alone, and that is what send[2]
        // relies on.
        const std::vector<std::string> send = ProtocolLines(SendProtocolBytes("HELLO WORLD!", 0), kSendLineHeader);
        QTest::newRow("send protocol, line 1") << Q(send[1]) << Kind::SendProtocolLine << Values{1}
                                               << QByteArray("574F524C4421") << "송신 프로토콜 1번 줄: \"WORLD!\"";
        QTest::newRow("send protocol, header alone") << Q(send[2]) << Kind::SendProtocolLine << Values{2}
                                                     << QByteArray() << "송신 프로토콜 2번 줄: (바이트 없음)";
        const std::vector<std::string> receive =
            ProtocolLines(SendProtocolBytes(WrapReceiveText("AB"), 0), kReceiveLineHeader);
        QTest::newRow("receive protocol") << Q(receive[0]) << Kind::ReceiveProtocolLine << Values{0}
                                          << QByteArray("272027414227") << "수신 프로토콜 0번 줄: \"' 'AB'\"";
    }

    void everyComposedCommandReadsBack()
    {
        QFETCH(QByteArray, row);
        QFETCH(Kind, kind);
        QFETCH(Values, values);
        QFETCH(QByteArray, data);
        QFETCH(QString, words);
        // Some composers end a row with a blank and others do not, so the parser has to give the
        // same bytes either way.
        const std::vector<std::uint8_t> bytes = ParseCommandRow({row.constData(), static_cast<std::size_t>(row.size())});
        const CommandMeaning meaning = DecodeCommand(bytes);
        QCOMPARE(meaning.kind, kind);
        // QCOMPARE wants the same type on both sides, so the decoded numbers are copied into a
        // QList.
        QCOMPARE(Values(meaning.values.begin(), meaning.values.end()), values);
        // toHex gives lower-case digits without separators; toUpper brings them to the column's
        // form, and no data becomes an empty array.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(meaning.data.data()), static_cast<int>(meaning.data.size()))
                     .toHex()
                     .toUpper(),
                 data);
        QCOMPARE(QString::fromStdString(meaning.words), words);

        // The same command through the gateway and on a serial cable.
        QCOMPARE(QString::fromStdString(DescribeDatagram(BuildCanEnvelope(bytes))),
                 QStringLiteral("CAN 0x614, %1바이트: %2").arg(bytes.size()).arg(words));
        // BuildSerialFrame drops the bytes past its limit, so the description of a longer command
        // could not match the row's words or its byte count.
        if (bytes.size() <= kSerialFrameMaxBytes)
            QCOMPARE(QString::fromStdString(DescribeSerialFrame(BuildSerialFrame(bytes))),
                     QStringLiteral("CAN 0x614, %1바이트: %2").arg(bytes.size()).arg(words));
    }

    // Most rows sit just beside a valid command, so loosening one check in the decoder turns a row
    // into a known kind.
    void whatNoComposerWritesIsUnknown_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("one byte") << QByteArray("FC");
        QTest::newRow("short address") << QByteArray("FC 01 C0 A8 00");
        QTest::newRow("CAN rate beyond the list") << QByteArray("FC 02 07");
        // The LED command knows the two values 00 and FF, nothing between them.
        QTest::newRow("LED value neither 0 nor FF") << QByteArray("FC 03 01");
        QTest::newRow("unknown gateway command") << QByteArray("FC 04 00");
        // The send address is written 10 31, not 10 30, so four data bytes after 30 do not make it
        // one.
        QTest::newRow("unknown category") << QByteArray("10 30 00 00 00 00");
        // The length says one byte and two follow. Contrast length 9 with four bytes, which is
        // accepted because the record can hold no more.
        QTest::newRow("send data longer than its length") << QByteArray("10 20 01 AA BB");
        // 0B is 11, one past the highest value the command takes.
        QTest::newRow("value above 10") << QByteArray("80 0B");
        // After the two header bytes a line carries at most six; this one has seven.
        QTest::newRow("protocol line of 7 bytes") << QByteArray("20 10 01 02 03 04 05 06 07");
        QTest::newRow("another first byte") << QByteArray("55 AA");
    }

    void whatNoComposerWritesIsUnknown()
    {
        QFETCH(QByteArray, row);
        const CommandMeaning meaning = DecodeCommand(ParseCommandRow({row.constData(), static_cast<std::size_t>(row.size())}));
        QCOMPARE(meaning.kind, Kind::Unknown);
        QCOMPARE(QString::fromStdString(meaning.words), QStringLiteral("알 수 없는 명령"));
    }

    // A frame is $, eight identifier digits, one count digit, two upper-case hex digits per byte,
    // and #. Each row breaks one of these rules.
    void framesThatAreNotTheProgramsOwnAreUnknown_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("another identifier") << QByteArray("$000006150#");
        QTest::newRow("count and length disagree") << QByteArray("$000006142AB#");
        QTest::newRow("no closing sign") << QByteArray("$000006141AB");
        QTest::newRow("lower-case digits") << QByteArray("$000006141ab#");
        // A frame carries at most eight bytes, so the count itself is out of range.
        QTest::newRow("count 9") << QByteArray("$000006149000000000000000000#");
    }

    void framesThatAreNotTheProgramsOwnAreUnknown()
    {
        QFETCH(QByteArray, frame);
        QCOMPARE(QString::fromStdString(DescribeSerialFrame({frame.constData(), static_cast<std::size_t>(frame.size())})),
                 QStringLiteral("알 수 없는 명령"));
    }
};

QTEST_APPLESS_MAIN(CommandMeaningTest)
#include "command_meaning_test.moc"
