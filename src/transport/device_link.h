#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "transport/traffic_observer.h"

// One way to reach a device's wire: a gateway's datagram port through the
// program's endpoint, or a serial port. Every sender (the window's send
// buttons, the set runner, morvanectl) goes through a link, so what a send
// does on the wire and what it tells the traffic log is written once.
class IDeviceLink {
public:
    virtual ~IDeviceLink() = default;

    // Makes the link ready to send, when it is not: true, or false with the
    // reason in Failure(). Nothing is sent.
    virtual bool Open() = 0;
    virtual bool IsOpen() const = 0;
    // One unit on the wire (a datagram's payload, a serial frame's
    // characters), told to the observer as sent or failed with the route the
    // log shows. True when it went out whole; else the reason is in Failure().
    virtual bool Send(CommandRoute route, std::span<const std::uint8_t> wire) = 0;
    // The same unit `copies` times back to back, each told to the observer as
    // Send tells it: how many went out before the first that failed (copies
    // when all went). A link whose system takes several in one call does so.
    virtual int SendCopies(CommandRoute route, std::span<const std::uint8_t> wire, int copies)
    {
        int sent = 0;
        while (sent < copies && Send(route, wire))
            ++sent;
        return sent;
    }
    // What the device has sent, read without waiting and told to the
    // observer. False once the device has gone (Lost()).
    virtual bool Poll() = 0;
    // Waits for the device's word on what was sent and not answered yet (a
    // CAN adapter answers each frame, and the next frame does not wait for
    // it): false, with the reason in Failure(), when it refused any of what
    // was sent since the last call. Links whose devices do not answer have
    // nothing to wait for.
    virtual bool Settle() { return true; }
    // The device has gone for good (an adapter pulled, the line hung up):
    // the link is to be closed and opened afresh.
    virtual bool Lost() const = 0;
    virtual void Close() = 0;
    // Why the last Open or Send failed, or why the device was lost.
    virtual const std::string& Failure() const = 0;
    // "COM3 (/dev/ttyUSB0)", "192.168.0.8": the link's end for messages.
    virtual std::string Name() const = 0;
    // The system's handle to watch for the device's bytes, -1 for none.
    virtual std::intptr_t ReadyHandle() const { return -1; }
    // The traffic log's peer of the link, for a refusal told beside it.
    virtual int ComNumber() const { return 0; }
    virtual std::string Device() const { return {}; }
};
