#include "protocol/protocol_lines.h"

#include <algorithm>

#include "protocol/meaning_phrases.h"
#include "protocol/meaning_words.h"
#include "protocol/tavik_protocol.h"
#include "base/codec.h"

std::vector<std::uint8_t> SendProtocolBytes(std::string_view text, int packing)
{
    if (packing != kPackingHex)
        return {text.begin(), text.end()};
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    // Stops when no full pair is left: "41420" gives 41 and 42, and the last 0 is dropped.
    for (std::size_t k = 0; 2 * k + 1 < text.size(); ++k)
        bytes.push_back(static_cast<std::uint8_t>(16 * HexDigitValue(text[2 * k]) + HexDigitValue(text[2 * k + 1])));
    return bytes;
}

std::string WrapReceiveText(std::string_view text)
{
    std::string wrapped = "' '";
    wrapped += text;
    wrapped += "'*'";
    return wrapped;
}

int MarkedSpanCount(std::string_view text)
{
    int apostrophes = 0;
    int span = 0;
    // The count is tested after the increment, so the second apostrophe is included and the third
    // is not. The wrapped form of "AB", ' 'AB'*', gives 3: that apostrophe, A and B.
    for (char c : text) {
        if (c == '\'')
            ++apostrophes;
        if (apostrophes == 2)
            ++span;
    }
    return span;
}

std::vector<std::string> ProtocolLines(const std::vector<std::uint8_t>& bytes, std::uint8_t headerBase)
{
    constexpr std::size_t kBytesPerLine = tavik::kProtocolLineBytes;
    std::vector<std::string> lines;
    // The loop ends only at a line that is not full. Twelve bytes therefore give three rows, the
    // last with a header alone, and no bytes give one such row.
    for (std::size_t first = 0;; first += kBytesPerLine) {
        std::string line;
        AppendHex(line, tavik::kChannelCommand);
        line.push_back(' ');
        // The row is not in the list yet, so the list's size is its number; the seventeenth row
        // carries 0 again.
        AppendHex(line, static_cast<std::uint8_t>(headerBase + (lines.size() % 16)));
        line.push_back(' ');
        const std::size_t end = std::min(first + kBytesPerLine, bytes.size());
        for (std::size_t i = first; i < end; ++i) {
            AppendHex(line, bytes[i]);
            line.push_back(' ');
        }
        lines.push_back(std::move(line));
        // A further round needs a full row before it, so first never passes the end and this
        // subtraction cannot wrap.
        if (end - first < kBytesPerLine)
            return lines;
    }
}

CommandMeaning DecodeProtocolLine(std::span<const std::uint8_t> b)
{
    using Kind = CommandMeaning::Kind;
    if (b.size() < 2 || b[0] != tavik::kChannelCommand)
        return {};
    const bool sendLine = (b[1] & 0xF0) == tavik::kSendProtocolLine;
    // Zero data bytes are accepted, as ProtocolLines writes such a row to close a full one.
    if (!(sendLine || (b[1] & 0xF0) == tavik::kReceiveProtocolLine) || b.size() > 2 + tavik::kProtocolLineBytes)
        return {};
    const int line = b[1] & 0x0F;
    const std::vector<std::uint8_t> data(b.begin() + 2, b.end());
    return MakeMeaning(sendLine ? Kind::SendProtocolLine : Kind::ReceiveProtocolLine, {line}, data,
                       std::string(sendLine ? phrase::kSendLine : phrase::kReceiveLine) + std::string(phrase::kProtocolLine) +
                           std::to_string(line) + std::string(phrase::kLineNumber) +
                           (data.empty() ? std::string(phrase::kNoBytes) : PrintableText(data)));
}
