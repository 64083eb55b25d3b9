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
// it, each a class of its own: what the window shows (WindowView), the
// gateway's commands (GatewayPanel), the configuration record
// (ConfigPanel), the serial channel's commands (ChannelPanel), the
// protocol builders (ProtocolBuilders) and the send buttons (RowSender).
// The event table (state/event_table.cpp) runs each part's handlers. It
// reaches its controls only through IForm, so it builds and runs without the
// toolkit.
class CMorvaneDlg {
public:
    static constexpr int kNothingChosen = WorkingState::kNothingChosen;
    static constexpr int kProductGateway = WorkingState::kProductGateway;
    static constexpr int kProductFieldDevice = WorkingState::kProductFieldDevice;
    static constexpr int kLinkGateway = WorkingState::kLinkGateway;
    static constexpr int kLinkSerial = WorkingState::kLinkSerial;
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
    const WorkingState& State() const { return m_state; }
    // The window's parts.
    WindowView& View() { return m_view; }
    const WindowView& View() const { return m_view; }
    RowSender& Sender() { return m_sender; }
    GatewayPanel& Gateway() { return m_gateway; }
    ConfigPanel& Config() { return m_config; }
    ChannelPanel& Channel() { return m_channel; }
    ProtocolBuilders& Protocol() { return m_protocol; }

private:
    IForm& m_form;
    WorkingState m_state;
    WindowView m_view;
    RowSender m_sender;
    GatewayPanel m_gateway;
    ConfigPanel m_config;
    ChannelPanel m_channel;
    ProtocolBuilders m_protocol;
};
