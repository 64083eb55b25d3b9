#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <vector>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "protocol/send_policy.h"
#include "send/device.h"
#include "send/evidence.h"
#include "transport/device_links.h"
#include "transport/traffic_observer.h"

// The one sender: every front end (the window's send buttons, the set
// runner behind "세트 적용" and morvanectl apply, morvanectl send) hands it
// a resolved device and its commands as the send policy planned them. It
// takes the device's link from one table keyed by the kind of link, puts
// each command's copies on it, tells the traffic log what went and what
// failed, and gives one result for the device. Nothing else puts bytes on a
// link.
//
// One link of each kind is kept between sends, for the device it was made
// for: a gateway's while the sends go to its address, a port's while the
// same port, speed and bus rate are asked for. A set closes a port after each
// device (Send's closeAfter); the window keeps it open until it is closed.
class DeviceSender {
public:
    DeviceSender(IDeviceLinks& links, ITrafficObserver* observer) : m_links(&links), m_observer(observer) {}
    ~DeviceSender();
    DeviceSender(const DeviceSender&) = delete;
    DeviceSender& operator=(const DeviceSender&) = delete;

    struct SendOptions {
        AfterFailedCopy afterFailedCopy = AfterFailedCopy::Stop;
        // A port's link is settled (what the device refused counts) and
        // closed once the device's commands are on it.
        bool closeAfter = true;
    };

    // Opens the device's link, kept for the next send: false with the
    // reason in Failure(), said in the log as nothing sent. Nothing is sent.
    bool Open(const Device& device);
    DeviceSendResult Send(const Device& device, std::span<const SendPlan> commands, SendOptions options);
    DeviceSendResult Send(const Device& device, std::span<const SendPlan> commands)
    {
        return Send(device, commands, SendOptions{});
    }

    // A failure before anything could go out (a name not found, a value
    // refused, a journal that cannot be cleared), told to the log.
    void RecordFailure(const Device& device, std::string_view note, std::optional<CommandRoute> route = std::nullopt,
                       std::span<const std::uint8_t> bytes = {});

    // The kept link of a kind, nullptr when none is; what the window reads a
    // device's bytes from and names in its messages.
    IDeviceLink* Kept(LinkKind kind) const { return m_kept[Index(kind)].link.get(); }
    // The kind's link is closed and forgotten: the next send makes it anew.
    void Close(LinkKind kind);
    void CloseAll();
    // Other links from now on (a stand-in's, or a new endpoint's): every kept one is forgotten.
    void UseLinks(IDeviceLinks& links)
    {
        CloseAll();
        m_links = &links;
    }
    void SetObserver(ITrafficObserver* observer)
    {
        CloseAll();
        m_observer = observer;
    }
    // Why the last Open failed.
    const std::string& Failure() const { return m_failure; }

    // Evidence of delivery from now on: each device sent is expected by the
    // watch (which must be the observer the links report to), and a port's
    // link stays open after its device, to hear what the device says, until
    // AwaitEvidence.
    void WatchEvidence(EvidenceWatch* watch) { m_watch = watch; }
    // Waits once, up to `wait`, for the evidence still outstanding, reading
    // every link that may bring some; ends early when every device expected
    // has answered or been found unreachable. The ports kept open are closed.
    // `stopped`, when given, ends the wait early too (a signal to stop).
    void AwaitEvidence(std::chrono::milliseconds wait, const std::function<bool()>& stopped = {});

private:
    struct KeptLink {
        std::unique_ptr<IDeviceLink> link;
        Device made;  // the device it was made for
    };
    static std::size_t Index(LinkKind kind) { return static_cast<std::size_t>(kind); }
    // The link for the device, kept or made from the table of link makers.
    IDeviceLink* LinkFor(const Device& device);
    // "COM3 (/dev/ttyUSB0)" as the user named the port, or the device's path;
    // empty for a gateway, whose reasons stand alone.
    static std::string PortName(const Device& device, const IDeviceLink& link);

    IDeviceLinks* m_links;
    ITrafficObserver* m_observer;
    std::array<KeptLink, 3> m_kept;
    std::string m_failure;
    EvidenceWatch* m_watch = nullptr;
    // Ports whose devices were sent, kept open to hear them until AwaitEvidence.
    std::vector<std::unique_ptr<IDeviceLink>> m_listening;
};
