// The text transformations behind the command rows: the address parser, the
// configuration record, the channel commands, the protocol lines, the frames
// and the dialog-unit arithmetic of the layout.
#include <QTest>

#include "commands/address_command.h"
#include "commands/channel_commands.h"
#include "commands/config_record.h"
#include "commands/protocol_builder.h"
#include "form/dialog_units.h"
#include "transport/codec.h"
#include "transport/frames.h"

using Bytes = std::vector<std::uint8_t>;
// The bytes column of sendProtocolBytes_data travels through QVariant, which needs this vector
// type registered at global scope before it is used.
Q_DECLARE_METATYPE(Bytes)

namespace {
// The view borrows the array's memory without copying, so the QByteArray must outlive it. The
// fetched locals do, since they last until the test slot returns.
std::string_view View(const QByteArray& text) { return {text.constData(), static_cast<std::size_t>(text.size())}; }
QByteArray Q(const std::string& text) { return QByteArray::fromStdString(text); }
}  // namespace

class ComposersTest : public QObject {
    Q_OBJECT

private slots:
    // The first three parts count only once a dot closes them; the fourth needs none. So the row
    // grows dot by dot while the user types, and partial input is a normal case here, not an
    // error.
    void addressCommand_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("row");
        QTest::newRow("empty") << QByteArray() << QByteArray("FC 01 ");
        QTest::newRow("no dot") << QByteArray("192") << QByteArray("FC 01 ");
        QTest::newRow("one dot") << QByteArray("192.") << QByteArray("FC 01 C0 ");
        // 168 has no dot after it yet, so only C0 is written.
        QTest::newRow("part after last dot not taken") << QByteArray("192.168") << QByteArray("FC 01 C0 ");
        QTest::newRow("two parts") << QByteArray("192.168.0") << QByteArray("FC 01 C0 A8 ");
        // The third dot opens the fourth part, and an empty part reads as 00.
        QTest::newRow("empty fourth") << QByteArray("192.168.0.") << QByteArray("FC 01 C0 A8 00 00 ");
        QTest::newRow("typical") << QByteArray("192.168.0.10") << QByteArray("FC 01 C0 A8 00 0A ");
        QTest::newRow("fifth part ignored") << QByteArray("192.168.0.10.5") << QByteArray("FC 01 C0 A8 00 0A ");
        QTest::newRow("empty part") << QByteArray("192..0.1") << QByteArray("FC 01 C0 00 00 01 ");
        // Numbers are padded to two digits but not cut to a byte: 256 comes out as the three
        // digits 100.
        QTest::newRow("above 255") << QByteArray("10.0.0.256") << QByteArray("FC 01 0A 00 00 100 ");
        QTest::newRow("letters") << QByteArray("a.b.c.d") << QByteArray("FC 01 00 00 00 00 ");
        // A negative part is printed as 32 unsigned bits, hence eight digits for -1.
        QTest::newRow("negative") << QByteArray("-1.0.0.1") << QByteArray("FC 01 FFFFFFFF 00 00 01 ");
        // Reading stops at the first character that is no digit, so 4x is 4, and a part of letters
        // alone is 0.
        QTest::newRow("trailing letter") << QByteArray("1.2.3.4x") << QByteArray("FC 01 01 02 03 04 ");
        QTest::newRow("long part") << QByteArray("00000001.2.3.4") << QByteArray("FC 01 01 02 03 04 ");
    }
    void addressCommand()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, row);
        QCOMPARE(Q(ComposeAddressCommand(View(text))), row);
    }

    // The second byte of the row follows the category: 1 gives 10, 2 gives 20, 3 gives 31 and 4
    // gives 40.
    void configRecord_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("row");
        QTest::newRow("receive address") << 1 << QByteArray("A1B2C3D4") << QByteArray("10 10 A1 B2 C3 D4 ");
        QTest::newRow("send address is 31") << 3 << QByteArray("A1B2C3D4") << QByteArray("10 31 A1 B2 C3 D4 ");
        QTest::newRow("mixed case") << 1 << QByteArray("abAB0000") << QByteArray("10 10 AB AB 00 00 ");
        QTest::newRow("short text reads zeros") << 1 << QByteArray("A1B2") << QByteArray("10 10 A1 B2 00 00 ");
        // The lone digit is the high half of the byte and the missing low half counts as 0, giving
        // A0.
        QTest::newRow("single digit") << 1 << QByteArray("A") << QByteArray("10 10 A0 00 00 00 ");
        // A low digit beyond F counts as its distance from '0', uncut: G is 0x17, and 0x10 + 0x17
        // is 0x27.
        QTest::newRow("raw low digit") << 1 << QByteArray("1G") << QByteArray("10 10 27 00 00 00 ");
        QTest::newRow("raw low digit, send address") << 3 << QByteArray("1G") << QByteArray("10 31 27 00 00 00 ");
        // Here the low digit is cut to four bits, so G counts 7 and the byte is 17. It is the
        // length byte, 23, and the row still shows four data bytes, all zero.
        QTest::newRow("hex low digit, send data") << 2 << QByteArray("1G") << QByteArray("10 20 17 00 00 00 00 ");
        // As a high digit G's 0x17 moves up four bits to 0x170; the byte keeps 0x70, and the 1
        // makes it 71.
        QTest::newRow("high G counts 7") << 1 << QByteArray("G1") << QByteArray("10 10 71 00 00 00 ");
        // The length decides how many data bytes are shown: three of the four given. Above four,
        // as with FF below, it shows four.
        QTest::newRow("send data length 3") << 2 << QByteArray("03AABBCCDD") << QByteArray("10 20 03 AA BB CC ");
        QTest::newRow("send data length 0") << 2 << QByteArray("00AABBCCDD") << QByteArray("10 20 00 ");
        QTest::newRow("send data length FF") << 2 << QByteArray("FFAABBCCDD") << QByteArray("10 20 FF AA BB CC DD ");
        QTest::newRow("period 1000") << 4 << QByteArray("1000") << QByteArray("10 40 03 E8 ");
        // The period keeps its low 16 bits: 65537 is 0x10001, so 00 01 is left, and -1 becomes FF
        // FF.
        QTest::newRow("period 65537") << 4 << QByteArray("65537") << QByteArray("10 40 00 01 ");
        QTest::newRow("period -1") << 4 << QByteArray("-1") << QByteArray("10 40 FF FF ");
        QTest::newRow("period letters") << 4 << QByteArray("x12") << QByteArray("10 40 00 00 ");
        QTest::newRow("CAN settings show nothing") << 5 << QByteArray("A1B2C3D4") << QByteArray();
        QTest::newRow("no category shows nothing") << -1 << QByteArray("A1B2C3D4") << QByteArray();
    }
    void configRecord()
    {
        QFETCH(int, category);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, row);
        ConfigRecord record{};
        WriteConfigHeader(record, category);
        ApplyConfigValueText(record, category, View(value));
        QCOMPARE(Q(FormatConfigRecord(record, category)), row);
    }

    // Three settings share byte 2: the rate in the low four bits, the format in bit 4, the reply
    // in the top three. Each setter must clear its own bits before writing and leave the others
    // alone.
    void communicationBitsReplaceOnlyTheirOwn()
    {
        ConfigRecord record{};
        WriteConfigHeader(record, kCategoryCommunication);
        SetCanRateBits(record, 6);       // 1M
        SetResponseKindBits(record, 1);  // automatic response
        SetFrameFormatBit(record, 1);    // 2.0B
        // 0x60 for the reply, 0x10 for 2.0B and 0x06 for 1M add up to 0x76.
        QCOMPARE(Q(FormatConfigRecord(record, kCategoryCommunication)), QByteArray("10 00 76 "));
        SetCanRateBits(record, 3);
        SetFrameFormatBit(record, 0);
        QCOMPARE(record[2], std::uint8_t{0x63});
        SetResponseKindBits(record, 2);
        // The reply goes from 0x60 to 0x80. Without clearing the old bits first the result would
        // be 0xE3.
        QCOMPARE(record[2], std::uint8_t{0x83});
        // A byte left by another category keeps the bits nobody set.
        record[2] = 0xA1;
        SetFrameFormatBit(record, 1);
        QCOMPARE(record[2], std::uint8_t{0xB1});
    }

    void channelCommands()
    {
        QCOMPARE(ChannelByte(1, 5), std::uint8_t{0x15});
        // The low half takes the last four bits, so -1, nothing chosen, becomes F.
        QCOMPARE(ChannelByte(0, -1), std::uint8_t{0x0F});
        QCOMPARE(Q(ChannelCommand(ChannelByte(7, 8), 0)), QByteArray("20 00 78 00"));
        QCOMPARE(Q(ChannelCommand(ChannelByte(4, 5), 5)), QByteArray("20 00 45 05"));
        // The count is padded to two digits and not limited: 300 is 12C, and -1 fills eight
        // digits.
        QCOMPARE(Q(ChannelCommand(ChannelByte(4, 5), 300)), QByteArray("20 00 45 12C"));
        QCOMPARE(Q(ChannelCommand(ChannelByte(4, 5), -1)), QByteArray("20 00 45 FFFFFFFF"));
        QCOMPARE(Q(DataTypeCommand(1)), QByteArray("20 20 02 00"));
        // The code is the position plus one, so no choice, -1, gives 00.
        QCOMPARE(Q(DataTypeCommand(-1)), QByteArray("20 20 00 00"));
        QCOMPARE(Q(DataTypeValueCommand("20 20 02 00", 10)), QByteArray("20 20 02 0A"));
        // With no command in the row there is nothing to keep in front, and the blank and the new
        // value stand alone.
        QCOMPARE(Q(DataTypeValueCommand("", 3)), QByteArray(" 03"));
        QCOMPARE(Q(ValueCommand(7)), QByteArray("80 07"));
        QVERIFY(IsValueCommandInRange(0) && IsValueCommandInRange(10));
        QVERIFY(!IsValueCommandInRange(11) && !IsValueCommandInRange(-1));
    }

    // Packing is a list position: 1 reads the text as pairs of hex digits, while 0 and -1 take
    // each character as a byte.
    void sendProtocolBytes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("packing");
        QTest::addColumn<Bytes>("bytes");
        QTest::newRow("ascii") << QByteArray("HELLO") << 0 << Bytes{0x48, 0x45, 0x4C, 0x4C, 0x4F};
        QTest::newRow("no packing reads as ascii") << QByteArray("AB") << -1 << Bytes{0x41, 0x42};
        QTest::newRow("hex") << QByteArray("A1A2") << 1 << Bytes{0xA1, 0xA2};
        QTest::newRow("hex odd drops last") << QByteArray("ABC") << 1 << Bytes{0xAB};
        // Pairs are cut before digits are read: "12", then " 3" with the blank as 0, giving 03.
        // The 4 left over is dropped.
        QTest::newRow("hex blank is a zero digit") << QByteArray("12 34") << 1 << Bytes{0x12, 0x03};
        QTest::newRow("empty") << QByteArray() << 1 << Bytes{};
    }
    void sendProtocolBytes()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, packing);
        QFETCH(Bytes, bytes);
        QCOMPARE(SendProtocolBytes(View(text), packing), bytes);
    }

    void protocolLines()
    {
        auto lines = [](const QByteArray& text, std::uint8_t header) {
            QList<QByteArray> out;
            for (const std::string& line : ProtocolLines(Bytes(text.begin(), text.end()), header))
                out << Q(line);
            return out;
        };
        QCOMPARE(lines("HELLO", kSendLineHeader), QList<QByteArray>{"20 10 48 45 4C 4C 4F "});
        QCOMPARE(lines("ABCDEF", kSendLineHeader), (QList<QByteArray>{"20 10 41 42 43 44 45 46 ", "20 11 "}));
        QCOMPARE(lines("", kReceiveLineHeader), QList<QByteArray>{"20 30 "});
        QCOMPARE(lines(QByteArray(96, 'x'), kSendLineHeader).last(), QByteArray("20 10 "));  // line 16 wraps to 10
    }

    // The count fits the characters between the second and third apostrophe, plus one. AB gives 3;
    // an apostrophe inside A'B ends the span early and gives 2; wrapped twice, the two apostrophes
    // meet and 1 remains.
    void receiveWrapAndSpan()
    {
        QCOMPARE(Q(WrapReceiveText("AB")), QByteArray("' 'AB'*'"));
        QCOMPARE(MarkedSpanCount(WrapReceiveText("AB")), 3);
        QCOMPARE(MarkedSpanCount(WrapReceiveText("")), 1);
        QCOMPARE(MarkedSpanCount(WrapReceiveText("A'B")), 2);
        QCOMPARE(MarkedSpanCount(WrapReceiveText(WrapReceiveText("AB"))), 1);
    }

    void frames()
    {
        QCOMPARE(Q(BuildSerialFrame({0x20, 0x00, 0x05, 0x00})), QByteArray("$00000614420000500#"));
        QCOMPARE(Q(BuildSerialFrame({})), QByteArray("$000006140#"));
        const Bytes ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        // The ninth and tenth bytes are dropped, and the count digit says 8 to match what is
        // carried.
        QCOMPARE(Q(BuildSerialFrame(ten)), QByteArray("$0000061480102030405060708#"));
        // The envelope is the identifier 0x614 in four bytes, high byte first, then the count,
        // then the data. An empty command still has its count of 0.
        QCOMPARE(BuildCanEnvelope({0x20, 0x00, 0x05, 0x00}), (Bytes{0, 0, 6, 0x14, 4, 0x20, 0, 5, 0}));
        QCOMPARE(BuildCanEnvelope({}), (Bytes{0, 0, 6, 0x14, 0}));
    }

    void dialogUnits()
    {
        // Base units as the layout font gives them: (w / 26 + 1) / 2 and the height.
        const DialogBaseUnits base = DialogBaseUnits::FromFontMetrics(364, 14);
        QCOMPARE(base.x, 7);
        QCOMPARE(base.y, 14);
        QCOMPARE(DialogXToPixels(483, base), 845);  // 845.25
        QCOMPARE(DialogYToPixels(410, base), 718);  // 717.5 rounds up
        QCOMPARE(DialogYToPixels(3, {6, 12}), 5);   // 4.5 rounds up
        // Right and bottom come from their own unit positions, so neighbours meet.
        const Rect left = DialogRectToPixels({7, 40, 84, 24}, {6, 13});
        // The input is x, y, width and height in dialog units, the result four edges in pixels. x
        // 7 gives 10.5, rounded to 11; the right edge is unit 91, 136.5, rounded to 137; top and
        // bottom are units 40 and 64, 65 and 104.
        QCOMPARE(left, (Rect{11, 65, 137, 104}));
    }
};

QTEST_APPLESS_MAIN(ComposersTest)
#include "composers_test.moc"
