#pragma once

// Every control of the main window, by its numeric ID. The two unnamed
// labels ("V 1.0" and "2015. 05") have no ID and are never addressed.
enum class ControlId : int {
    GatewayButton = 1000,       // "Tavik-510 선택"
    SendLabel = 1001,           // "SEND : "
    ExitButton = 1002,          // "종료"
    TitleLabel = 1003,
    FieldDeviceButton = 1004,   // "기타제품 선택"
    TargetAddr = 1005,          // gateway address, destination of datagrams
    IpSetButton = 1006,
    CanSetButton = 1007,
    StartOverButton = 1008,     // "처음으로"
    LedSetButton = 1009,
    NewAddr = 1010,
    CommandRow1 = 1011,
    CanSpeed = 1012,
    Led = 1013,
    SerialSetButton = 1014,
    CommandRow2 = 1015,
    CommandRow3 = 1016,
    CommandRow4 = 1017,
    CommandRow5 = 1018,
    SendRow1 = 1019,
    ChannelBaud = 1020,
    SendRow2 = 1021,
    SendRow3 = 1022,
    SendRow4 = 1023,
    SendRow5 = 1024,
    ProductPromptButton = 1025, // "제품선택", no action
    Mode = 1026,
    Count = 1027,
    ConfigCategory = 1028,
    ResponseKind = 1029,
    FrameFormat = 1030,
    ConfigValue = 1031,
    Value80 = 1032,
    Model = 1033,
    Route = 1034,
    SerialBaud = 1035,
    SerialPortList = 1036,
    SendProtocolButton = 1037,
    ProtocolText = 1038,
    DataType = 1039,
    DataTypeValue = 1040,
    Packing = 1041,
    ReceiveProtocolButton = 1042,
    CommandRow6 = 1043,
    SendRow6 = 1044,
    CommandRow7 = 1045,
    SendRow7 = 1046,
    CommandRow8 = 1047,
    SendRow8 = 1048,
    None = 0,
};

constexpr int ToInt(ControlId id) { return static_cast<int>(id); }

// What a control tells its window.
enum class ControlEvent { Clicked, TextChanged, SelectionChanged };

// The eight command rows, row 1 first.
inline constexpr ControlId kCommandRows[8] = {
    ControlId::CommandRow1, ControlId::CommandRow2, ControlId::CommandRow3, ControlId::CommandRow4,
    ControlId::CommandRow5, ControlId::CommandRow6, ControlId::CommandRow7, ControlId::CommandRow8,
};

// Their send buttons, in the same order.
inline constexpr ControlId kSendButtons[8] = {
    ControlId::SendRow1, ControlId::SendRow2, ControlId::SendRow3, ControlId::SendRow4,
    ControlId::SendRow5, ControlId::SendRow6, ControlId::SendRow7, ControlId::SendRow8,
};

// The row (0 for row 1) a command row or its send button stands for; -1 for any other control.
constexpr int CommandRowOf(ControlId id)
{
    for (int row = 0; row < 8; ++row)
        if (kCommandRows[row] == id || kSendButtons[row] == id)
            return row;
    return -1;
}
