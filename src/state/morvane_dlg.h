#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "form/form.h"
#include "state/working_state.h"
#include "state/row_sender.h"

// The main window's logic: the working state, every handler of the event
// table and the lifecycle steps. It reaches its controls only through IForm,
// so it builds and runs without the toolkit. Handlers are defined beside the
// part of the window they serve (state/*_handlers.cpp); the send buttons'
// work is CRowSender's (state/row_sender.*).
class CMorvaneDlg {
public:
    static constexpr int kNothingChosen = CWorkingState::kNothingChosen;
    static constexpr int kProductGateway = CWorkingState::kProductGateway;
    static constexpr int kProductFieldDevice = CWorkingState::kProductFieldDevice;
    static constexpr int kLinkGateway = CWorkingState::kLinkGateway;
    static constexpr int kLinkSerial = CWorkingState::kLinkSerial;
    static constexpr unsigned kAboutCommand = 16;

    explicit CMorvaneDlg(IForm& form);
    ~CMorvaneDlg();
    CMorvaneDlg(const CMorvaneDlg&) = delete;
    CMorvaneDlg& operator=(const CMorvaneDlg&) = delete;

    // Lifecycle.
    bool OnInitDialog();
    void OnSysCommand(unsigned command);
    void OnOK();
    void OnCancel();
    void OnDestroy();

    // Working state and reset.
    void ResetView();
    void OnStartOver();
    void OnChangeProtocolText();

    // Product and connection selection.
    void OnSelectGateway();
    void OnSelectFieldDevice();
    void OnSelChangeModel();
    void OnSelChangeRoute();

    // Gateway configuration commands.
    void OnIpSet();
    void OnCanSet();
    void OnLedSet();
    void OnChangeNewAddr();
    void OnSelChangeCanSpeed();
    void OnSelChangeLed();

    // Device configuration record.
    void OnSelChangeConfigCategory();
    void OnSelChangeResponseKind();
    void OnSelChangeFrameFormat();
    void OnChangeConfigValue();
    void ShowConfigRecord();

    // Serial-channel parameter commands.
    void OnSerialSet();
    void OnSelChangeChannelBaud();
    void OnSelChangeMode();
    void OnChangeCount();
    void OnChangeValue80();
    void OnSelChangeDataType();
    void OnChangeDataTypeValue();

    // Protocol builders.
    void OnBuildSendProtocol();
    void OnBuildReceiveProtocol();

    // The command rows: a row's text changed (by the user or a handler), and its send button.
    void OnChangeRow(int row);
    void OnSendRow(int row);

    // The send buttons' links (see CRowSender), for the front ends to watch.
    void DrainReceive() { m_sender.DrainReceive(); }
    void OnLookupsProgress() { m_sender.OnLookupsProgress(); }
    // The device on the serial port has sent something, or has gone. False
    // once there is nothing more to watch for: the device has gone and its
    // port is closed (the next send opens it again).
    bool OnSerialInput() { return m_sender.OnSerialInput(); }
    // Who is told of every send, arrival, refusal and failure; set before
    // the window's initialisation.
    void SetTrafficObserver(ITrafficObserver* observer) { m_sender.SetTrafficObserver(observer); }
    // Links for the sends in place of the system's (a test's stand-in); nullptr: the system's again.
    void SetDeviceLinks(IDeviceLinks* links) { m_sender.SetLinks(links); }

    // The working state, for the front ends and the tests to read.
    const CWorkingState& State() const { return m_state; }
    // What the logic holds beside it: the endpoint (none when port 6500
    // could not be bound), the host look-ups, the serial port and the large font.
    CClientSock* Socket() { return m_sender.Endpoint(); }
    IDeviceLinks& Links() { return m_sender.Links(); }
    CHostLookups& Lookups() { return m_sender.Lookups(); }
    // The open serial port's handle to watch, -1 when none is open.
    std::intptr_t SerialReadyHandle() const { return m_sender.SerialReadyHandle(); }
    FontHandle LargeFont() const { return m_fontLarge; }
    // Where the layout put a control that views place others by (the CAN
    // list, the gateway address, the protocol field), in pixels: taken the
    // first time it is asked for, before any view has moved it.
    Rect LayoutRect(ControlId id) const;

private:
    // A handler's command in a row: the working state keeps it, the form shows it.
    void ShowRow(ControlId row, std::string_view text);
    void ApplyLargeFont();
    // Shows the controls of the views the working state shows, each at its
    // place there, and hides every other control of the views.
    void RenderView();

    void OnSelChangeCanSpeedFieldDevice();
    void ApplyMode(int modeNumber);
    void WriteChannelCommand(std::int32_t count);
    void PlaceProtocolLines(const std::vector<std::uint8_t>& bytes, std::uint8_t header,
                            std::span<const ControlId> rows);

    IForm& m_form;
    CWorkingState m_state;
    CRowSender m_sender{m_form, m_state};
    FontHandle m_fontLarge = kNoFont;
    mutable std::optional<Rect> m_rcCanSpeed;
    mutable std::optional<Rect> m_rcTargetAddr;
    mutable std::optional<Rect> m_rcProtocolText;
};
