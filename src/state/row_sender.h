#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "form/form.h"
#include "protocol/send_policy.h"
#include "send/device_sender.h"
#include "state/working_state.h"
#include "transport/client_sock.h"
#include "transport/device_links.h"
#include "transport/host_lookup.h"
#include "transport/system_links.h"
#include "transport/traffic_observer.h"

// The window's send buttons: a row's text planned on the route the working
// state chooses (the send policy every sender shares) and handed to the one
// sender (send/device_sender.h), which keeps the window's links open. Datagrams leave from the window's endpoint on
// port 6500, host names looked up away from the window's thread; frames go on
// the serial port the first send opens, which stays open until the reset, a
// lost device or the end. A refusal is shown in a box and told to the log.
class RowSender {
public:
    RowSender(IForm& form, WorkingState& state);
    ~RowSender();
    RowSender(const RowSender&) = delete;
    RowSender& operator=(const RowSender&) = delete;

    // Binds the endpoint; a port held by another program leaves the window
    // working, and its sends then fail in the log.
    void Start();
    // Who is told of every send, arrival, refusal and failure.
    void SetTrafficObserver(ITrafficObserver* observer);
    // The links sends go through: a stand-in's, or nullptr for the system's.
    void SetLinks(IDeviceLinks* links)
    {
        m_links = links != nullptr ? links : &m_systemLinks;
        m_sender.UseLinks(*m_links);
        m_gatewayText.clear();
    }

    // The send button of a row (0 for row 1).
    void SendRow(int row);
    // What waits at the endpoint, a few datagrams a turn.
    void DrainReceive();
    // Host names looked up for sends: answered or given up by now.
    void OnLookupsProgress();
    // See CMorvaneDlg::OnSerialInput.
    bool OnSerialInput();
    // The port is closed, so that the next send opens it with the choices then shown.
    void CloseSerialPort();

    IDeviceLinks& Links() { return *m_links; }
    HostLookups& Lookups() { return m_lookups; }
    // The handle to watch for datagrams at the window's endpoint (DrainReceive
    // then), -1 when it holds no socket.
    std::intptr_t ArrivalsHandle() const;
    // The open serial port's handle to watch for the device's bytes, -1 when none is open.
    std::intptr_t SerialReadyHandle() const;

private:
    // The route a row goes by for the product and connection chosen (the
    // gateway's own commands from row 1 alone); none when it goes nowhere.
    std::optional<CommandRoute> ChosenRoute(int row) const;
    // The row's text as the route reads it: a serial row up to 63 bytes.
    std::string RowText(int row, CommandRoute route) const;
    // The row's wire bytes and copies on the route, valid until the next
    // plan; nullptr when refused, which is shown and logged.
    const SendPlan* PlanRow(int row, CommandRoute route);
    void SendDatagramRow(int row, CommandRoute route);
    void SendDatagram(const SendPlan& plan, const std::string& address);
    // The chosen port's link, kept by the sender; nullptr before the first send.
    IDeviceLink* SerialLink() const;
    void SendSerialRow(int row);
    // Whether the gateway address text can be an address at all; if not, refused.
    bool GatewayAddressFits(CommandRoute route, int row);
    void EnsureSerialOpen();
    void CloseLostSerialPort();
    void ShowRefusal(std::string_view message, const std::string& why);
    void RecordRefusal(std::optional<CommandRoute> route, const std::string& rowText, std::string_view message,
                       const std::string& why);
    void RecordFailure(CommandRoute route, std::string_view device, std::span<const std::uint8_t> bytes,
                       const std::string& note);

    IForm& m_form;
    WorkingState& m_state;
    std::unique_ptr<CClientSock> m_endpoint;
    SystemLinks m_systemLinks;
    IDeviceLinks* m_links;
    HostLookups m_lookups;
    DeviceSender m_sender;
    // The gateway a dotted address text was read as, kept while the text
    // stays: a press of the send button with the address unchanged reads no text.
    std::string m_gatewayText;
    Device m_gateway;
    // The last row planned, kept while its text and route stay: a command
    // sent again and again (a wiring test) is read and composed once.
    struct PlannedRow {
        CommandRoute route;
        std::string text;
        SendPlan plan;
    };
    std::optional<PlannedRow> m_lastPlanned;
    // The port the last send chose, open or not (a refusal names it); none after the reset.
    std::optional<Device> m_serial;
    CommandRoute m_serialRoute = CommandRoute::Serial;  // a CAN adapter's port: the CAN route
    ITrafficObserver* m_traffic = nullptr;
    std::string m_serialOpenFailure;  // why the last EnsureSerialOpen left the port closed
};
