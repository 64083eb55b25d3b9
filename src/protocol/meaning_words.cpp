#include "protocol/meaning_words.h"

#include <cstdio>

#include "protocol/setting_lists.h"
#include "protocol/meaning_phrases.h"

std::string ListItemText(SettingList list, int index, int code)
{
    const auto items = ItemsOf(list);
    if (index >= 0 && static_cast<std::size_t>(index) < items.size())
        return std::string(items[static_cast<std::size_t>(index)]);
    return std::string(phrase::kCode) + std::to_string(code);
}

std::string BaudText(int code)
{
    const auto items = ItemsOf(SettingList::ChannelBaud);
    if (code >= 0 && static_cast<std::size_t>(code) < items.size())
        return std::string(items[static_cast<std::size_t>(code)]) + std::string(phrase::kBps);
    return std::string(phrase::kCode) + std::to_string(code);
}

std::string HexText(std::span<const std::uint8_t> bytes, const char* separator)
{
    // Digit by digit: morvanectl --json writes the bytes of every step of thousands of devices.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::string_view between(separator);
    std::string text;
    text.reserve(bytes.size() * (2 + between.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0)
            text += between;
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

std::string PrintableText(std::span<const std::uint8_t> bytes)
{
    std::string text = "\"";
    char escaped[8];
    for (std::uint8_t b : bytes) {
        // '<' is escaped because it opens an escape, and '"' because it closes the quotes. The
        // bytes 41 0D 3C become "A<0D><3C>", so each output has one reading.
        if (b >= 0x20 && b < 0x7F && b != '"' && b != '<') {
            text.push_back(static_cast<char>(b));
        } else {
            std::snprintf(escaped, sizeof escaped, "<%02X>", b);
            text += escaped;
        }
    }
    return text + "\"";
}

CommandMeaning MakeMeaning(CommandMeaning::Kind kind, std::vector<int> values, std::vector<std::uint8_t> data,
                           std::string words)
{
    return CommandMeaning{kind, std::move(values), std::move(data), std::move(words)};
}
