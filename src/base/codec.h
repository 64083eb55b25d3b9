#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Command rows hold bytes as hex text: two digits per byte and one blank
// between bytes ("FC 01 C0 A8 00 0A "). Reading never rejects a text: byte i
// comes from positions 3i and 3i+1, position 3i+2 is skipped unseen, and the
// end of the text reads as a digit of value 0.

// Value 0..15 of one character: a-f and A-F give 10..15, anything else its
// code minus '0', modulo 16 (so the end of the text, code 0, gives 0).
std::uint8_t HexDigitValue(char c);

// The bytes of a command row: ceil(L / 3) of them for a text of L characters.
std::vector<std::uint8_t> ParseCommandRow(std::string_view text);

// Bytes written as hex digits, two a byte, for text people type outside the
// rows (set files, the command line, a device list's values): the separators
// given are ignored wherever they stand, any other character is refused, and
// so is a digit left over. Unlike a row, nothing is guessed.
struct HexBytesRead {
    std::optional<std::vector<std::uint8_t>> bytes;  // nothing when refused
    char stray = 0;           // the first character that is no digit or separator
    bool oddDigits = false;   // every character fits, but a digit is left over
};
HexBytesRead ReadHexBytes(std::string_view text, std::string_view separators = " ");

// Why a hex text was refused, in the same words for a set file and the
// command line: "only hex digits and blanks ('G' is neither)".
std::string HexReadFault(const HexBytesRead& read);

// True when the text holds a run of three or more hex digits: a number that
// a composer wrote wider than one byte (300 as "12C", -1 as "FFFFFFFF"), or
// bytes typed without blanks. Such a row would be read back as other bytes.
bool HasOverwideNumber(std::string_view text);

// True when a row can be sent as it reads: no over-wide number and nothing
// outside ASCII (such characters take several bytes and shift every position).
bool IsReadableRowText(std::string_view text);

// A signed 32-bit decimal at the start of a typed text: leading white space
// skipped, an optional sign, digits up to the first other character. No digit
// gives 0; a value beyond the 32-bit range gives the nearer limit.
std::int32_t ReadDecimalInt(std::string_view text);

// The upper-case hex digits, by value: the one table every hex writer reads.
inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// Appends v as "%02X": at least two uppercase hex digits of the unsigned
// 32-bit value (a negative int prints its eight two's-complement digits).
void AppendHex(std::string& out, std::uint32_t v);
// Appends "%02X " per byte.
void AppendHexBytes(std::string& out, const std::vector<std::uint8_t>& bytes);
