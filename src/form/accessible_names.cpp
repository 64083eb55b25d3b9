/*
 * Maps a control's ID to its spoken name with one switch over fixed strings.
 */
#include "form/accessible_names.h"

// The views point at string literals, so they stay valid for the whole run and the caller owns
// nothing.
std::string_view AccessibleName(ControlId id)
{
    using C = ControlId;
    switch (id) {
    case C::TargetAddr: return "게이트웨이 주소";
    case C::NewAddr: return "게이트웨이 새 IP 주소";
    case C::CommandRow1: return "명령 1";
    case C::CommandRow2: return "명령 2";
    case C::CommandRow3: return "명령 3";
    case C::CommandRow4: return "명령 4";
    case C::CommandRow5: return "명령 5";
    case C::CommandRow6: return "명령 6";
    case C::CommandRow7: return "명령 7";
    case C::CommandRow8: return "명령 8";
    // A send button's name is its row's name with a word added, which tells the eight buttons
    // apart; a renamed row must be changed in both places.
    case C::SendRow1: return "명령 1 전송";
    case C::SendRow2: return "명령 2 전송";
    case C::SendRow3: return "명령 3 전송";
    case C::SendRow4: return "명령 4 전송";
    case C::SendRow5: return "명령 5 전송";
    case C::SendRow6: return "명령 6 전송";
    case C::SendRow7: return "명령 7 전송";
    case C::SendRow8: return "명령 8 전송";
    case C::CanSpeed: return "CAN 속도";
    case C::Led: return "상태LED 값";
    case C::ChannelBaud: return "직렬통신 속도";
    case C::Mode: return "동작 모드";
    case C::Count: return "개수";
    case C::ConfigCategory: return "설정 항목";
    case C::ResponseKind: return "응답 방식";
    case C::FrameFormat: return "프레임 형식";
    case C::ConfigValue: return "설정 값";
    case C::Value80: return "값";
    case C::Model: return "제품 모델";
    case C::Route: return "연결방법";
    case C::SerialBaud: return "통신 속도";
    case C::SerialPortList: return "통신 포트";
    case C::ProtocolText: return "프로토콜";
    case C::DataType: return "데이터형";
    case C::DataTypeValue: return "데이터형 값";
    case C::Packing: return "송신 형식";
    // The default also keeps the compiler from warning about unlisted IDs, so a new edit or list
    // needs its case added by hand or it gets an empty name.
    default: return {};
    }
}
