#include "form/layout.h"

#include <array>

#include "protocol/setting_lists.h"

namespace {

using K = ControlKind;
using C = ControlId;
using H = HandlerId;
using V = View;
using P = Place;

using setting_items::kCanSpeeds;
using setting_items::kLedValues;
using setting_items::kChannelBauds;
using setting_items::kModes;
using setting_items::kCategories;
using setting_items::kResponseKinds;
using setting_items::kFrameFormats;
constexpr std::array<std::string_view, 4> kModels{"Tavik-520", "Tavik-530", "Tavik-540", "제품선택"};
constexpr std::array<std::string_view, 3> kRoutes{"Tavik-510", "직접연결", "(연결방법)"};
constexpr std::array<std::string_view, 6> kSerialBauds{"9600", "14400", "19200", "38400", "57600", "115200"};
constexpr std::array<std::string_view, 12> kSerialPorts{"COM1", "COM2", "COM3",  "COM4",  "COM5",  "COM6",
                                                        "COM7", "COM8", "COM9", "COM10", "COM11", "COM12"};
using setting_items::kDataTypes;
constexpr std::array<std::string_view, 2> kPackings{"ASCII", "HEX"};

// Where each control stands in the views after the start view.
constexpr ViewPlace kInGateway[]{{V::Gateway}};
// Naming no place means Place::Unmoved, which suits controls that have one position in the views
// that list them.
constexpr ViewPlace kInFieldDevice[]{{V::FieldDevice}};
constexpr ViewPlace kInGatewayAndFieldDevice[]{{V::Gateway}, {V::FieldDevice}};
// The gateway view asks for AtLayout and not the default Unmoved, because the route view moves
// this field down. Without it the field would stay below the route list when the gateway view
// follows.
constexpr ViewPlace kTargetAddrViews[]{{V::Gateway, P::AtLayout}, {V::RouteGateway, P::BelowRouteList}};
// The communication category moves and narrows this list, so the gateway view has to put it back
// in its layout rectangle.
constexpr ViewPlace kCanSpeedViews[]{{V::Gateway, P::AtLayout}, {V::CategoryCommunication, P::CommunicationRate}};
constexpr ViewPlace kConfigCategoryViews[]{{V::FieldDevice, P::CategoryList}};
constexpr ViewPlace kResponseKindViews[]{{V::CategoryCommunication, P::CommunicationResponse}};
constexpr ViewPlace kFrameFormatViews[]{{V::CategoryCommunication, P::CommunicationFormat}};
constexpr ViewPlace kConfigValueViews[]{{V::CategoryValue, P::ConfigValue}};
constexpr ViewPlace kInRouteDirect[]{{V::RouteDirect}};
constexpr ViewPlace kInModeCounted[]{{V::ModeCounted}};
constexpr ViewPlace kInModeResponse[]{{V::ModeResponse}};
constexpr ViewPlace kInModeContinuous[]{{V::ModeContinuous}};
// The continuous mode widens the field by 100 pixels; AtLayout in the response mode takes that
// width away again, so that the field does not run into the packing list on its right.
constexpr ViewPlace kProtocolTextViews[]{{V::ModeResponse, P::AtLayout}, {V::ModeContinuous, P::ProtocolTextWide}};
constexpr ViewPlace kInDataTypeHex[]{{V::DataTypeHex}};

// Gives the bare bool in the rows below a readable name.
constexpr bool kLarge = true;

constexpr std::array kMainControls{
    ControlTemplate{C::GatewayButton, K::PushButton, "Tavik-510 선택", {7, 40, 84, 24}, true, {}, "", false, H::SelectGateway},
    ControlTemplate{C::SendLabel, K::StaticText, "SEND : ", {7, 215, 52, 14}, true, {}, "", kLarge},
    ControlTemplate{C::ExitButton, K::PushButton, "종료", {51, 156, 40, 24}, true, {}, "", false, H::Exit},
    ControlTemplate{C::TitleLabel, K::StaticText, "Tavik 제품 통신 설정 S/W", {15, 14, 307, 19}, true, {}, "", kLarge},
    ControlTemplate{C::FieldDeviceButton, K::PushButton, "기타제품 선택", {7, 69, 84, 24}, true, {}, "", false, H::SelectFieldDevice},
    ControlTemplate{C::TargetAddr, K::EditScrolling, "", {7, 98, 84, 21}, false, {}, "게이트웨이 주소", kLarge, H::ChangeGatewayAddress, kTargetAddrViews},
    ControlTemplate{C::IpSetButton, K::PushButton, "IP 설정", {99, 40, 84, 24}, false, {}, "", false, H::IpSet, kInGateway},
    ControlTemplate{C::CanSetButton, K::PushButton, "CAN 설정", {99, 69, 84, 24}, false, {}, "", false, H::CanSet, kInGatewayAndFieldDevice},
    ControlTemplate{C::StartOverButton, K::PushButton, "처음으로", {7, 156, 40, 24}, true, {}, "", false, H::StartOver},
    ControlTemplate{C::LedSetButton, K::PushButton, "상태LED 설정", {99, 98, 84, 24}, false, {}, "", false, H::LedSet, kInGatewayAndFieldDevice},
    ControlTemplate{C::NewAddr, K::Edit, "", {188, 40, 99, 21}, false, {}, "게이트웨이 새 IP 주소", kLarge, H::ChangeNewAddr, kInGateway},
    ControlTemplate{C::CommandRow1, K::Edit, "", {58, 215, 270, 19}, true, {}, "명령 1", kLarge, H::ChangeRow},
    ControlTemplate{C::CanSpeed, K::ComboBox, "", {188, 69, 92, 250}, false, kCanSpeeds, "CAN 속도", kLarge, H::SelChangeCanSpeed, kCanSpeedViews},
    ControlTemplate{C::Led, K::ComboBox, "", {188, 98, 92, 250}, false, kLedValues, "상태LED 값", kLarge, H::SelChangeLed, kInGateway},
    ControlTemplate{C::SerialSetButton, K::PushButton, "직렬통신 설정", {99, 40, 84, 24}, false, {}, "", false, H::SerialSet, kInFieldDevice},
    ControlTemplate{C::CommandRow2, K::Edit, "", {58, 238, 270, 19}, true, {}, "명령 2", kLarge, H::ChangeRow},
    ControlTemplate{C::CommandRow3, K::Edit, "", {58, 261, 270, 19}, true, {}, "명령 3", kLarge, H::ChangeRow},
    ControlTemplate{C::CommandRow4, K::Edit, "", {58, 285, 270, 19}, true, {}, "명령 4", kLarge, H::ChangeRow},
    ControlTemplate{C::CommandRow5, K::Edit, "", {58, 309, 270, 19}, true, {}, "명령 5", kLarge, H::ChangeRow},
    ControlTemplate{C::ChannelBaud, K::ComboBox, "", {188, 40, 92, 250}, false, kChannelBauds, "직렬통신 속도", kLarge, H::SelChangeChannelBaud, kInFieldDevice},
    ControlTemplate{C::SendRow1, K::PushButton, "전송", {339, 214, 45, 19}, true, {}, "명령 1 전송", false, H::SendRow},
    ControlTemplate{C::SendRow2, K::PushButton, "전송", {339, 238, 45, 19}, true, {}, "명령 2 전송", false, H::SendRow},
    ControlTemplate{C::SendRow3, K::PushButton, "전송", {339, 261, 45, 19}, true, {}, "명령 3 전송", false, H::SendRow},
    ControlTemplate{C::SendRow4, K::PushButton, "전송", {339, 285, 45, 19}, true, {}, "명령 4 전송", false, H::SendRow},
    ControlTemplate{C::SendRow5, K::PushButton, "전송", {339, 309, 45, 19}, true, {}, "명령 5 전송", false, H::SendRow},
    ControlTemplate{C::ProductPromptButton, K::PushButton, "제품선택", {99, 127, 84, 24}, false, {}, "", false, H::None, kInFieldDevice},
    ControlTemplate{C::Mode, K::ComboBox, "", {285, 40, 136, 250}, false, kModes, "동작 모드", kLarge, H::SelChangeMode, kInFieldDevice},
    ControlTemplate{C::Count, K::Edit, "", {426, 40, 32, 21}, false, {}, "개수", kLarge, H::ChangeCount, kInModeCounted},
    ControlTemplate{C::ConfigCategory, K::ComboBox, "", {289, 71, 48, 250}, false, kCategories, "설정 항목", kLarge, H::SelChangeConfigCategory, kConfigCategoryViews},
    ControlTemplate{C::ResponseKind, K::ComboBox, "", {340, 71, 48, 250}, false, kResponseKinds, "응답 방식", kLarge, H::SelChangeResponseKind, kResponseKindViews},
    ControlTemplate{C::FrameFormat, K::ComboBox, "", {391, 72, 48, 250}, false, kFrameFormats, "프레임 형식", kLarge, H::SelChangeFrameFormat, kFrameFormatViews},
    ControlTemplate{C::ConfigValue, K::Edit, "", {405, 89, 27, 17}, false, {}, "설정 값", kLarge, H::ChangeConfigValue, kConfigValueViews},
    ControlTemplate{C::Value80, K::Edit, "", {188, 98, 32, 21}, false, {}, "값", kLarge, H::ChangeValue80, kInFieldDevice},
    ControlTemplate{C::Model, K::ComboBox, "", {188, 127, 92, 250}, false, kModels, "제품 모델", kLarge, H::SelChangeModel, kInFieldDevice},
    ControlTemplate{C::Route, K::ComboBox, "", {7, 98, 83, 250}, false, kRoutes, "연결방법", kLarge, H::SelChangeRoute, kInFieldDevice},
    ControlTemplate{C::SerialBaud, K::ComboBox, "", {51, 124, 39, 58}, false, kSerialBauds, "통신 속도", false, H::None, kInRouteDirect},
    ControlTemplate{C::SerialPortList, K::ComboBox, "", {8, 124, 39, 57}, false, kSerialPorts, "통신 포트", false, H::None, kInRouteDirect},
    ControlTemplate{C::SendProtocolButton, K::PushButton, "송신 프로토콜 만들기", {99, 156, 84, 24}, false, {}, "", false, H::BuildSendProtocol, kInModeResponse},
    ControlTemplate{C::ProtocolText, K::Edit, "", {188, 156, 227, 21}, false, {}, "프로토콜", kLarge, H::ChangeProtocolText, kProtocolTextViews},
    ControlTemplate{C::None, K::StaticText, kVersionLabel, {14, 389, 47, 10}, true},
    ControlTemplate{C::None, K::StaticTextRight, "2015. 05", {414, 389, 47, 10}, true},
    ControlTemplate{C::DataType, K::ComboBox, "", {188, 186, 112, 250}, false, kDataTypes, "데이터형", kLarge, H::SelChangeDataType, kInModeContinuous},
    ControlTemplate{C::DataTypeValue, K::Edit, "", {306, 186, 32, 21}, false, {}, "데이터형 값", kLarge, H::ChangeDataTypeValue, kInDataTypeHex},
    ControlTemplate{C::Packing, K::ComboBox, "", {420, 156, 56, 250}, false, kPackings, "송신 형식", kLarge, H::None, kInModeResponse},
    ControlTemplate{C::ReceiveProtocolButton, K::PushButton, "수신 프로토콜 만들기", {99, 156, 84, 24}, false, {}, "", false, H::BuildReceiveProtocol, kInModeContinuous},
    ControlTemplate{C::CommandRow6, K::Edit, "", {58, 332, 270, 19}, true, {}, "명령 6", kLarge, H::ChangeRow},
    ControlTemplate{C::SendRow6, K::PushButton, "전송", {339, 332, 45, 19}, true, {}, "명령 6 전송", false, H::SendRow},
    ControlTemplate{C::CommandRow7, K::Edit, "", {58, 355, 270, 19}, true, {}, "명령 7", kLarge, H::ChangeRow},
    ControlTemplate{C::SendRow7, K::PushButton, "전송", {339, 355, 45, 19}, true, {}, "명령 7 전송", false, H::SendRow},
    ControlTemplate{C::CommandRow8, K::Edit, "", {58, 377, 270, 19}, true, {}, "명령 8", kLarge, H::ChangeRow},
    ControlTemplate{C::SendRow8, K::PushButton, "전송", {339, 377, 45, 19}, true, {}, "명령 8 전송", false, H::SendRow},
};

// A control the start view hides comes back only with a view that lists it.
constexpr bool EveryHiddenControlHasAView()
{
    // A row fails only when it is both hidden at the start and without views. Value80, for
    // example, starts hidden but passes because the field device view lists it.
    for (const ControlTemplate& control : kMainControls)
        if (!control.shownAfterReset && control.views.empty())
            return false;
    return true;
}
// Makes a row that could never appear a build error rather than a control missing at run time.
static_assert(EveryHiddenControlHasAView());

// These rows are outside kMainControls, so FindControl does not search them, whatever their ID.
constexpr std::array kAboutControls{
    ControlTemplate{C::None, K::Icon, "", {14, 14, 21, 20}, true},
    ControlTemplate{C::None, K::StaticText, kAboutVersion, {42, 14, 114, 8}, true},
    ControlTemplate{C::None, K::StaticText, kAboutCopyright, {42, 26, 114, 8}, true},
    ControlTemplate{static_cast<C>(1), K::DefaultPushButton, "확인", {113, 41, 50, 14}, true},
};

// The template holds only a span, so the control array must have static lifetime, as a constexpr
// array at namespace scope does. Width and height come first, in dialog units.
constexpr DialogTemplate kMain{483, 410, kMainControls};
constexpr DialogTemplate kAbout{170, 62, kAboutControls};

}  // namespace

// The reference is to a constant that lives as long as the program; callers neither own nor free
// it.
const DialogTemplate& MainWindowTemplate() { return kMain; }
const DialogTemplate& AboutBoxTemplate() { return kAbout; }

// An unknown ID and a control without items give the same empty span, so callers can test an index
// against size() with no null check. The views point into the constant lists above and stay valid.
std::span<const std::string_view> ItemList(ControlId id)
{
    const ControlTemplate* control = FindControl(id);
    return control == nullptr ? std::span<const std::string_view>() : control->items;
}

namespace {

// The control table's place of each named control, by its ID's offset from
// the first: a look-up for every event the window reports.
constexpr int kFirstId = ToInt(C::GatewayButton);
// GatewayButton and SendRow8 must have the lowest and highest IDs among the named rows. A row
// outside that range would index past the array while it is being built at compile time, which
// stops the build.
constexpr int kLastId = ToInt(C::SendRow8);

// Walks the table once and notes each row number under its ID's offset. TargetAddr, the sixth row,
// gets the value 5. If two rows had the same ID, the later one would win.
constexpr std::array<int, kLastId - kFirstId + 1> PlacesById()
{
    std::array<int, kLastId - kFirstId + 1> places{};
    // Marks IDs in the range that have no row. Zero cannot serve as the mark, since it is the row
    // number of GatewayButton.
    places.fill(-1);
    // The unnamed labels share ControlId::None, so they are skipped: they have no single row to
    // point to.
    for (std::size_t i = 0; i < kMainControls.size(); ++i)
        if (kMainControls[i].id != C::None)
            places[static_cast<std::size_t>(ToInt(kMainControls[i].id) - kFirstId)] = static_cast<int>(i);
    return places;
}

// Being constexpr, the array is worked out by the compiler, so there is no start-up cost and no
// initialization order to mind.
constexpr auto kPlacesById = PlacesById();

}  // namespace

// Returns a pointer into the constant table, so it stays valid and must not be freed.
// ControlId::None gives nullptr in either case: its offset is out of range, or its entry is still
// -1.
const ControlTemplate* FindControl(ControlId id)
{
    const int offset = ToInt(id) - kFirstId;
    // The check has to come before the cast below, which would turn a negative offset into a huge
    // index.
    if (offset < 0 || offset > kLastId - kFirstId)
        return nullptr;
    const int place = kPlacesById[static_cast<std::size_t>(offset)];
    return place < 0 ? nullptr : &kMainControls[static_cast<std::size_t>(place)];
}
