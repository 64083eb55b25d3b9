// Command rows to bytes, and the typed-number reader.
#include <QTest>

#include "transport/codec.h"

using Bytes = std::vector<std::uint8_t>;
// Lets Qt carry the byte vector in a test data column; it must come before the first use of the
// type there.
Q_DECLARE_METATYPE(Bytes)

class CodecTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs each function with the one of the same name ending in _data and runs it once
    // for each row, so the two names must change together.
    void hexDigitValue_data()
    {
        QTest::addColumn<char>("c");
        QTest::addColumn<int>("value");
        QTest::newRow("0") << '0' << 0;
        QTest::newRow("9") << '9' << 9;
        QTest::newRow("A") << 'A' << 10;
        QTest::newRow("f") << 'f' << 15;
        QTest::newRow("blank") << ' ' << 0;
        QTest::newRow("end") << '\0' << 0;
        // A character that is no hex digit gives its low four bits instead of an error: G is 0x47
        // and gives 7, the colon is 0x3A and gives 10, the minus is 0x2D and gives 13.
        QTest::newRow("G") << 'G' << 7;
        QTest::newRow("colon") << ':' << 10;
        QTest::newRow("minus") << '-' << 13;
        // Where char is signed this value is negative, and it must still give 0xA.
        QTest::newRow("high byte") << static_cast<char>(0xEA) << 0xA;
    }
    void hexDigitValue()
    {
        QFETCH(char, c);
        QFETCH(int, value);
        QCOMPARE(HexDigitValue(c), value);
    }

    void parseCommandRow_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Bytes>("bytes");
        QTest::newRow("empty") << QByteArray() << Bytes{};
        QTest::newRow("one byte") << QByteArray("FC") << Bytes{0xFC};
        QTest::newRow("two bytes") << QByteArray("FC 01") << Bytes{0xFC, 0x01};
        QTest::newRow("trailing blank") << QByteArray("FC 01 ") << Bytes{0xFC, 0x01};
        // The first digit of a group is always the high one, and a missing second digit counts as
        // 0.
        QTest::newRow("lone digit") << QByteArray("F") << Bytes{0xF0};
        QTest::newRow("missing low digit") << QByteArray("12 3") << Bytes{0x12, 0x30};
        QTest::newRow("lower case") << QByteArray("fc 0a") << Bytes{0xFC, 0x0A};
        QTest::newRow("any separator") << QByteArray("FC,01") << Bytes{0xFC, 0x01};
        // The reader takes two characters, skips one whatever it is, and goes on. Here FC is read,
        // the 0 is skipped, and the 1 stands alone as 10.
        QTest::newRow("packed") << QByteArray("FC01") << Bytes{0xFC, 0x10};
        // The second blank falls where a high digit is expected: blank and 0 give 00, and the 1 is
        // skipped as a separator.
        QTest::newRow("two blanks") << QByteArray("FC  01") << Bytes{0xFC, 0x00};
        QTest::newRow("not hex") << QByteArray("GZ") << Bytes{0x7A};
        QTest::newRow("colons") << QByteArray("::") << Bytes{0xAA};
        QTest::newRow("minus one") << QByteArray("-1") << Bytes{0xD1};
        QTest::newRow("address") << QByteArray("FC 01 C0 A8 00 0A ") << Bytes{0xFC, 0x01, 0xC0, 0xA8, 0x00, 0x0A};
        QTest::newRow("eight bytes") << QByteArray("20 10 41 42 43 44 45 46 ")
                                     << Bytes{0x20, 0x10, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46};
        // From 100 the reader takes 10 and skips the last 0; the closing blank then becomes an
        // extra byte 00.
        QTest::newRow("wide group shifts")
            << QByteArray("FC 01 0A 00 00 100 ") << Bytes{0xFC, 0x01, 0x0A, 0x00, 0x00, 0x10, 0x00};
    }
    void parseCommandRow()
    {
        QFETCH(QByteArray, text);
        QFETCH(Bytes, bytes);
        QCOMPARE(ParseCommandRow(std::string_view(text.constData(), text.size())), bytes);
    }

    // Ties writer and reader together over all 256 byte values, so a change to the row format has
    // to be made on both sides.
    void everyWrittenByteReadsBack()
    {
        Bytes all(256);
        for (int i = 0; i < 256; ++i)
            all[i] = static_cast<std::uint8_t>(i);
        std::string row;
        AppendHexBytes(row, all);
        QCOMPARE(ParseCommandRow(row), all);
        row.pop_back();  // without the trailing blank too
        QCOMPARE(ParseCommandRow(row), all);
        QVERIFY(!HasOverwideNumber(row));
    }

    void overwideNumbers_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("overwide");
        QTest::newRow("well formed") << QByteArray("20 00 45 05") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("three digits") << QByteArray("20 00 45 12C") << true;
        QTest::newRow("negative") << QByteArray("FC 01 FFFFFFFF 00 00 01 ") << true;
        QTest::newRow("packed") << QByteArray("FC01") << true;
        // Width alone decides: two characters are not too wide, even when neither is a hex digit.
        QTest::newRow("letters beyond F") << QByteArray("GZ GZ") << false;
    }
    void overwideNumbers()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, overwide);
        QCOMPARE(HasOverwideNumber(std::string_view(text.constData(), text.size())), overwide);
        // For these ASCII rows the two functions are exact opposites; the next test shows the
        // other ground for being unreadable.
        QCOMPARE(IsReadableRowText(std::string_view(text.constData(), text.size())), !overwide);
    }

    void rowsOutsideAsciiAreUnreadable()
    {
        QVERIFY(!IsReadableRowText("20 00 \xEA\xB0\x80"));  // Hangul
        QVERIFY(!IsReadableRowText("\xF0\x9F\x98\x80"));    // emoji
        QVERIFY(IsReadableRowText("20\t00\x01"));            // control characters are ASCII
    }

    void readDecimalInt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("plain") << QByteArray("1000") << 1000;
        // Leading white space is skipped, the sign is kept, and reading stops at the first
        // character that is no digit.
        QTest::newRow("white space and sign") << QByteArray(" \t-17x") << -17;
        QTest::newRow("plus") << QByteArray("+5") << 5;
        QTest::newRow("letter first") << QByteArray("a12") << 0;
        QTest::newRow("sign alone") << QByteArray("-") << 0;
        QTest::newRow("upper limit") << QByteArray("2147483647") << 2147483647;
        // Values beyond int are held at the nearest limit instead of wrapping round.
        QTest::newRow("above range") << QByteArray("99999999999999999999") << 2147483647;
        // Written as a difference because 2147483648 does not fit a 32-bit int before the minus is
        // applied.
        QTest::newRow("lower limit") << QByteArray("-2147483648") << static_cast<int>(-2147483647 - 1);
        QTest::newRow("below range") << QByteArray("-99999999999") << static_cast<int>(-2147483647 - 1);
    }
    void readDecimalInt()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, value);
        QCOMPARE(ReadDecimalInt(std::string_view(text.constData(), text.size())), value);
    }
};

// Runs the tests without creating an application object. The moc output is included after it
// because the Q_OBJECT class is declared in a source file, not a header.
QTEST_APPLESS_MAIN(CodecTest)
#include "codec_test.moc"
