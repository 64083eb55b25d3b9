#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/send_policy.h"
#include "form/form.h"
#include "state/working_state.h"
#include "transport/client_sock.h"
#include "transport/host_lookup.h"
#include "transport/traffic_observer.h"
#include "transport/serial_port.h"

// The main window's logic: the working state, every handler of the event
// table and the lifecycle steps. It reaches its controls only through IForm,
// so it builds and runs without the toolkit. Handlers are defined beside the
// part of the window they serve (state/*_handlers.cpp, send_dispatch.cpp,
// serial_link.cpp).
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

    // Datagram endpoint.
    void DrainReceive();
    // Host names looked up for sends: answered or given up by now.
    void OnLookupsProgress();
    // The device on the serial port has sent something, or has gone. False
    // once there is nothing more to watch for: the device has gone and its
    // port is closed (the next send opens it again).
    bool OnSerialInput();
    // Who is told of every send, arrival, refusal and failure; set before
    // the window's initialisation.
    void SetTrafficObserver(ITrafficObserver* observer);

    // Serial link.
    void EnsureSerialOpen();
    // The row as one frame on the open port; a device found gone closes the port.
    void SendSerialFrame(ControlId row);

    // Send dispatch.
    void OnSendRow1();
    void OnSendRow2();
    void OnSendRow3();
    void OnSendRow4();
    void OnSendRow5();
    void OnSendRow6();
    void OnSendRow7();
    void OnSendRow8();

    // The working state, for the front ends and the tests to read.
    const CWorkingState& State() const { return m_state; }
    // What the logic holds beside it: the endpoint (none when port 6500
    // could not be bound), the host look-ups, the serial port and the large font.
    CClientSock* Socket() { return m_pSocket.get(); }
    CHostLookups& Lookups() { return m_lookups; }
    SerialPort* Serial() { return m_pSerial.get(); }
    FontHandle LargeFont() const { return m_fontLarge; }
    // Where the layout put a control that views place others by (the CAN
    // list, the gateway address, the protocol field), in pixels: taken the
    // first time it is asked for, before any view has moved it.
    Rect LayoutRect(ControlId id) const;

private:
    // A send refused before anything went on the wire, for the traffic log.
    void RecordRefusal(TrafficRoute route, const std::string& rowText, std::string_view message,
                       const std::string& why);
    void ApplyLargeFont();
    // Shows the controls of the views the working state shows, each at its
    // place there, and hides every other control of the views.
    void RenderView();

    void OnSelChangeCanSpeedFieldDevice();
    void ApplyMode(int modeNumber);
    void WriteChannelCommand(std::int32_t count);
    void PlaceProtocolLines(const std::vector<std::uint8_t>& bytes, std::uint8_t header,
                            std::span<const ControlId> rows);
    void SendFieldDeviceRow(ControlId row);
    // The row as a datagram on its route: the gateway's own command, or a
    // field device's in the CAN frame envelope.
    void SendDatagramRow(ControlId row, CommandRoute route);
    // The row's wire bytes and copies on the route, as every sender plans
    // them; a refusal is shown in a box and told to the traffic log.
    std::optional<SendPlan> PlanRow(CommandRoute route, const std::string& rowText);
    void SendDatagram(const std::vector<std::uint8_t>& payload, int copies, const std::string& address,
                      TrafficRoute route);
    std::optional<std::string> ReadGatewayAddress(TrafficRoute route, const std::string& rowText);
    void RefuseWithoutRoute(ControlId row);
    void CloseLostSerialPort();

    IForm& m_form;
    CWorkingState m_state;
    std::unique_ptr<CClientSock> m_pSocket;
    CHostLookups m_lookups;
    FontHandle m_fontLarge = kNoFont;
    std::unique_ptr<SerialPort> m_pSerial;
    ITrafficObserver* m_pTraffic = nullptr;
    std::string m_serialOpenFailure;  // why the last EnsureSerialOpen left the port closed
    mutable std::optional<Rect> m_rcCanSpeed;
    mutable std::optional<Rect> m_rcTargetAddr;
    mutable std::optional<Rect> m_rcProtocolText;
};
