#include "base/codec.h"

#include <limits>

#include "base/diagnostic_text.h"

std::uint8_t HexDigitValue(char c)
{
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    return static_cast<std::uint8_t>((static_cast<unsigned char>(c) - 0x30u) & 0x0Fu);
}

std::vector<std::uint8_t> ParseCommandRow(std::string_view text)
{
    const std::size_t length = text.size();
    auto at = [&](std::size_t pos) { return pos < length ? text[pos] : '\0'; };
    std::vector<std::uint8_t> bytes;
    bytes.reserve((length + 2) / 3);
    for (std::size_t pos = 0; pos < length; pos += 3)
        bytes.push_back(static_cast<std::uint8_t>(16 * HexDigitValue(at(pos)) + HexDigitValue(at(pos + 1))));
    return bytes;
}

namespace {
bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
}  // namespace

HexBytesRead ReadHexBytes(std::string_view text, std::string_view separators)
{
    HexBytesRead read;
    std::vector<std::uint8_t> bytes;
    int high = -1;  // the first digit of a byte, while its second is awaited
    for (char c : text) {
        if (separators.find(c) != std::string_view::npos)
            continue;
        if (!IsHexDigit(c)) {
            read.stray = c;
            return read;
        }
        if (high < 0) {
            high = HexDigitValue(c);
        } else {
            bytes.push_back(static_cast<std::uint8_t>(16 * high + HexDigitValue(c)));
            high = -1;
        }
    }
    if (high >= 0) {
        read.oddDigits = true;
        return read;
    }
    read.bytes = std::move(bytes);
    return read;
}

bool HasOverwideNumber(std::string_view text)
{
    int run = 0;
    for (char c : text) {
        run = IsHexDigit(c) ? run + 1 : 0;
        if (run > 2)
            return true;
    }
    return false;
}

bool IsReadableRowText(std::string_view text)
{
    int run = 0;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
        run = IsHexDigit(c) ? run + 1 : 0;
        if (run > 2)
            return false;
    }
    return true;
}

std::int32_t ReadDecimalInt(std::string_view text)
{
    std::size_t pos = 0;
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    constexpr long long kMax = std::numeric_limits<std::int32_t>::max();
    long long magnitude = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > kMax + 1)
            magnitude = kMax + 1;  // saturate; the rest cannot bring it back
    }
    if (negative)
        return static_cast<std::int32_t>(-magnitude);
    return static_cast<std::int32_t>(magnitude > kMax ? kMax : magnitude);
}

void AppendHex(std::string& out, std::uint32_t v)
{
    char buffer[8];
    int count = 0;
    do {
        buffer[count++] = kUpperHexDigits[v & 0x0Fu];
        v >>= 4;
    } while (v != 0);
    if (count < 2)
        buffer[count++] = '0';
    while (count > 0)
        out.push_back(buffer[--count]);
}

void AppendHexBytes(std::string& out, const std::vector<std::uint8_t>& bytes)
{
    for (std::uint8_t b : bytes) {
        AppendHex(out, b);
        out.push_back(' ');
    }
}

std::string HexReadFault(const HexBytesRead& read)
{
    if (read.stray != 0)
        return "only hex digits and blanks ('" + EscapedText(std::string_view(&read.stray, 1)) + "' is neither)";
    if (read.oddDigits)
        return "two hex digits a byte";
    return {};
}
