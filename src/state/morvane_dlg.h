#pragma once

#include "form/form.h"
#include "state/channel_panel.h"
#include "state/config_panel.h"
#include "state/gateway_panel.h"
#include "state/protocol_builders.h"
#include "state/row_sender.h"
#include "state/window_view.h"
#include "state/working_state.h"

// The main window's logic: the working state, the lifecycle steps, the
// product and route choices and the reset, with the window's parts beside
// it, each a class of its own: what the window shows (CWindowView), the
// gateway's commands (CGatewayPanel), the configuration record
// (CConfigPanel), the serial channel's commands (CChannelPanel), the
// protocol builders (CProtocolBuilders) and the send buttons (CRowSender).
// The event table (state/event_table.cpp) runs each part's handlers. It
// reaches its controls only through IForm, so it builds and runs without the
// toolkit.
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

    // Product and connection selection.
    void OnSelectGateway();
    void OnSelectFieldDevice();
    void OnSelChangeModel();
    void OnSelChangeRoute();
    // The gateway address field, as typed.
    void OnChangeGatewayAddress();
    // The CAN list, shared by the gateway's bit rate and a field device's record.
    void OnSelChangeCanSpeed();

    // The command rows: a row's text changed (by the user or a handler), and its send button.
    void OnChangeRow(int row);
    void OnSendRow(int row);

    // Who is told of every send, arrival, refusal and failure; set before
    // the window's initialisation.
    void SetTrafficObserver(ITrafficObserver* observer) { m_sender.SetTrafficObserver(observer); }

    // The working state, for the front ends and the tests to read.
    const CWorkingState& State() const { return m_state; }
    // The window's parts.
    CWindowView& View() { return m_view; }
    const CWindowView& View() const { return m_view; }
    CRowSender& Sender() { return m_sender; }
    CGatewayPanel& Gateway() { return m_gateway; }
    CConfigPanel& Config() { return m_config; }
    CChannelPanel& Channel() { return m_channel; }
    CProtocolBuilders& Protocol() { return m_protocol; }

private:
    IForm& m_form;
    CWorkingState m_state;
    CWindowView m_view;
    CRowSender m_sender;
    CGatewayPanel m_gateway;
    CConfigPanel m_config;
    CChannelPanel m_channel;
    CProtocolBuilders m_protocol;
};
