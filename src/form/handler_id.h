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
    ChangeGatewayAddress,
    BuildSendProtocol,
    BuildReceiveProtocol,
    ChangeProtocolText,
    SelChangeDataType,
    ChangeDataTypeValue,
    // A row's handlers: the row is the control's own (CommandRowOf).
    ChangeRow,
    SendRow,
    Count,  // how many there are, not a handler
};
