// Command rows to bytes, and the typed-number reader.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "base/codec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A character that is not a hex digit counts as the low four bits of its code: 'G' is 0x47 and
// gives 7, ':' is 0x3A and gives 10, '-' is 0x2D and gives 13.
TEST_CASE("a hex digit's value, and what other characters count as")
{
    const struct {
        char c;
        int value;
    } cases[] = {{'0', 0},  {'9', 9},  {'A', 10}, {'f', 15}, {' ', 0},
                 {'\0', 0}, {'G', 7},  {':', 10}, {'-', 13}, {static_cast<char>(0xEA), 0xA}};
    for (const auto& c : cases) {
        // The cast through unsigned char makes 0xEA print as 234, and not as a negative number
        // where char is signed.
        CAPTURE(static_cast<int>(static_cast<unsigned char>(c.c)));
        CHECK(HexDigitValue(c.c) == c.value);
    }
}

// The row is read by position: two characters make a byte and the third is skipped unread. FC01
// therefore loses its 0 and reads the lone 1 as 10. In the wide group 100 the last 0 is skipped,
// and the blank after it starts one more byte, 00.
TEST_CASE("a command row read as bytes")
{
    const struct {
        const char* name;
        std::string text;
        Bytes bytes;
    } cases[] = {
        {"empty", "", {}},
        {"one byte", "FC", {0xFC}},
        {"two bytes", "FC 01", {0xFC, 0x01}},
        {"trailing blank", "FC 01 ", {0xFC, 0x01}},
        {"lone digit", "F", {0xF0}},
        {"missing low digit", "12 3", {0x12, 0x30}},
        {"lower case", "fc 0a", {0xFC, 0x0A}},
        {"any separator", "FC,01", {0xFC, 0x01}},
        {"packed", "FC01", {0xFC, 0x10}},
        {"two blanks", "FC  01", {0xFC, 0x00}},
        {"not hex", "GZ", {0x7A}},
        {"colons", "::", {0xAA}},
        {"minus one", "-1", {0xD1}},
        {"address", "FC 01 C0 A8 00 0A ", {0xFC, 0x01, 0xC0, 0xA8, 0x00, 0x0A}},
        {"eight bytes", "20 10 41 42 43 44 45 46 ", {0x20, 0x10, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46}},
        {"wide group shifts", "FC 01 0A 00 00 100 ", {0xFC, 0x01, 0x0A, 0x00, 0x00, 0x10, 0x00}},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        CHECK(ParseCommandRow(c.text) == c.bytes);
    }
}

TEST_CASE("every byte written as a row reads back")
{
    Bytes all(256);
    // The counter is an int because a std::uint8_t would wrap to 0 after 255 and the loop would
    // never end.
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    std::string row;
    AppendHexBytes(row, all);
    CHECK(ParseCommandRow(row) == all);
    row.pop_back();  // without the trailing blank too
    CHECK(ParseCommandRow(row) == all);
    CHECK_FALSE(HasOverwideNumber(row));
}

// ParseCommandRow does not notice a wide number: 20 00 45 12C would read as 20 00 45 12, with the
// C skipped as a separator. These checks catch such a row before its bytes are used. They judge
// width, not digits, so GZ passes.
TEST_CASE("numbers wider than a byte make a row unreadable")
{
    const struct {
        const char* name;
        std::string text;
        bool overwide;
    } cases[] = {
        {"well formed", "20 00 45 05", false},
        {"empty", "", false},
        {"three digits", "20 00 45 12C", true},
        {"negative", "FC 01 FFFFFFFF 00 00 01 ", true},
        {"packed", "FC01", true},
        {"letters beyond F", "GZ GZ", false},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        CHECK(HasOverwideNumber(c.text) == c.overwide);
        CHECK(IsReadableRowText(c.text) == !c.overwide);
    }
}

TEST_CASE("rows outside ASCII are unreadable")
{
    CHECK_FALSE(IsReadableRowText("20 00 \xEA\xB0\x80"));  // Hangul
    CHECK_FALSE(IsReadableRowText("\xF0\x9F\x98\x80"));    // emoji
    // The \x01 straight after 00 does not widen that number to three digits either.
    CHECK(IsReadableRowText("20\t00\x01"));                // control characters are ASCII
}

// White space is skipped, one sign is taken, and digits are read up to the first other character,
// so " \t-17x" gives -17. Numbers beyond the range of int stop at its limits and do not wrap.
TEST_CASE("a typed decimal number")
{
    const struct {
        const char* name;
        std::string text;
        // The lowest int is written as -2147483647 - 1 because 2147483648 alone does not fit an
        // int.
        int value;
    } cases[] = {
        {"empty", "", 0},
        {"plain", "1000", 1000},
        {"white space and sign", " \t-17x", -17},
        {"plus", "+5", 5},
        {"letter first", "a12", 0},
        {"sign alone", "-", 0},
        {"upper limit", "2147483647", 2147483647},
        {"above range", "99999999999999999999", 2147483647},
        {"lower limit", "-2147483648", -2147483647 - 1},
        {"below range", "-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        CHECK(ReadDecimalInt(c.text) == c.value);
    }
}

}  // namespace

// Separators may fall between the two digits of a byte, so "F C" is the single byte FC.
TEST_CASE("hex typed outside the rows is read strictly: two digits a byte, only the separators given")
{
    const struct {
        const char* text;
        const char* separators;
        std::vector<std::uint8_t> bytes;
        // Zero means that no stray character was met. In "FC 0G" the G is reported here, and the
        // unpaired 0 before it does not also count as an odd digit.
        char stray;
        bool odd;
    } cases[] = {
        {"FC 02 06", " ", {0xFC, 0x02, 0x06}, 0, false},
        {"fc0206", " ", {0xFC, 0x02, 0x06}, 0, false},
        {"", " ", {}, 0, false},
        {"FC,02\t06", " \t,", {0xFC, 0x02, 0x06}, 0, false},
        {"FC,02", " ", {}, ',', false},
        {"FC 0G", " ", {}, 'G', false},
        {"FC 0", " ", {}, 0, true},
        {"F C", " ", {0xFC}, 0, false},
    };
    for (const auto& c : cases) {
        CAPTURE(c.text);
        const HexBytesRead read = ReadHexBytes(c.text, c.separators);
        CHECK(read.stray == c.stray);
        CHECK(read.oddDigits == c.odd);
        CHECK(read.bytes.has_value() == (c.stray == 0 && !c.odd));
        // Refused rows list no bytes in the table, so the bytes are compared only when the read
        // gave some.
        if (read.bytes)
            CHECK(*read.bytes == c.bytes);
    }
}
