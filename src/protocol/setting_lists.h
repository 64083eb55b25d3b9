#pragma once

#include <array>
#include <span>
#include <string_view>

// The items of the devices' list settings, in the window's own words and in
// the order of their codes: an item's place is the code it sends, counted
// from the setting's first code (the LED's two send 00 and FF). The window's
// lists show them as they stand; the traffic log, morvanectl and the
// dissector read commands back in the same words.
enum class SettingList { None, CanSpeed, Led, ChannelBaud, Mode, ConfigCategory, ResponseKind, FrameFormat, DataType };

namespace setting_items {
inline constexpr std::array<std::string_view, 7> kCanSpeeds{"25K", "50K", "100K", "125K", "250K", "500K", "1M"};
inline constexpr std::array<std::string_view, 2> kLedValues{"0", "0xFF"};
inline constexpr std::array<std::string_view, 10> kChannelBauds{"9600",   "14400",  "19200",  "38400",  "57600",
                                                                "115200", "230400", "460800", "921600", "2,25M"};
inline constexpr std::array<std::string_view, 7> kModes{"Gateway Mode 1", "Gateway Mode 2", "Gateway Mode 3", "응답모드",
                                                        "연속동작모드",   "엔코더모드",     "SSI모드"};
inline constexpr std::array<std::string_view, 6> kCategories{"통신설정",     "수신주소설정", "송신데이터설정",
                                                             "송신주소설정", "송신주기설정", "CAN설정"};
inline constexpr std::array<std::string_view, 3> kResponseKinds{"응답모드", "자동응답", "자동송신"};
inline constexpr std::array<std::string_view, 2> kFrameFormats{"2.0A", "2.0B"};
// The last is the list's prompt, which the window shows before a choice.
inline constexpr std::array<std::string_view, 4> kDataTypes{"ASCII", "HEX", "NONE", "데이터형결정"};
}  // namespace setting_items

constexpr std::span<const std::string_view> ItemsOf(SettingList list)
{
    using namespace setting_items;
    switch (list) {
    case SettingList::None: return {};
    case SettingList::CanSpeed: return kCanSpeeds;
    case SettingList::Led: return kLedValues;
    case SettingList::ChannelBaud: return kChannelBauds;
    case SettingList::Mode: return kModes;
    case SettingList::ConfigCategory: return kCategories;
    case SettingList::ResponseKind: return kResponseKinds;
    case SettingList::FrameFormat: return kFrameFormats;
    case SettingList::DataType: return kDataTypes;
    }
    return {};
}
