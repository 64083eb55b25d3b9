#pragma once

#include <cstdint>

// The main window's handlers by name: the control table binds each control
// to one, the window's logic runs the handler a name stands for.
enum class HandlerId : std::uint8_t {
    None,
    SelectGateway,
    SelectFieldDevice,
    Exit,
    StartOver,
    IpSet,
    CanSet,
    LedSet,
    ChangeNewAddr,
    SelChangeCanSpeed,
    SelChangeLed,
    SerialSet,
    SelChangeChannelBaud,
    SelChangeMode,
    ChangeCount,
    SelChangeConfigCategory,
    SelChangeResponseKind,
    SelChangeFrameFormat,
    ChangeConfigValue,
    ChangeValue80,
    SelChangeModel,
    SelChangeRoute,
    BuildSendProtocol,
    BuildReceiveProtocol,
    ChangeProtocolText,
    SelChangeDataType,
    ChangeDataTypeValue,
    SendRow1,
    SendRow2,
    SendRow3,
    SendRow4,
    SendRow5,
    SendRow6,
    SendRow7,
    SendRow8,
    Count,  // how many there are, not a handler
};
