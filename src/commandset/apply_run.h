#pragma once

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "commandset/apply_job.h"
#include "send/device_sender.h"
#include "transport/host_lookup.h"

// An application of a set that a window drives without ever waiting: the
// window calls Poll() from a timer and shows Devices() after each change.
// Datagrams go out from the caller's thread through the window's links (they
// never wait); a serial device is written on a thread of its own, so a device
// that stops reading cannot freeze the window, and what it reports reaches the
// observer on the caller's thread at the next Poll(). Host names are looked up
// away from the window as its send buttons look them up.
class ApplyRun {
public:
    enum class Mode {
        AllAtOnce,  // the targets are distinct: one device after another at once
        OneAtATime, // the devices share an address: each waits for Next(), plugged in in turn
    };
    enum class State { Waiting, Sending, Sent, Failed, Cancelled };
    struct Device {
        ApplyDevice device;
        State state = State::Waiting;
        std::string reason;
        std::chrono::system_clock::time_point time{};
        // What came back from a gateway sent (silent until something comes);
        // none for a device not sent, or on a serial line.
        Evidence evidence = Evidence::None;
        std::optional<std::size_t> ticket;
    };

    // answerWait: how long the run waits after its last gateway for their evidence.
    ApplyRun(ApplyJob job, Mode mode, IDeviceLinks& links, ITrafficObserver* observer, int serialBaud,
              std::chrono::milliseconds answerWait = kDefaultAnswerWait);
    ~ApplyRun();
    ApplyRun(const ApplyRun&) = delete;
    ApplyRun& operator=(const ApplyRun&) = delete;

    // Goes on as far as it can without waiting, for a bounded slice of time
    // (the window's "취소" and drawing come between two); true when a
    // device's state changed.
    bool Poll();
    // One at a time: the next device is ready. False when none waits or one is still being sent.
    bool Next();
    // Every device not yet begun is cancelled; one being written finishes its frame.
    void Cancel();

    // Every device done, and the gateways' evidence in or waited for.
    bool Done() const;
    // One at a time: the next device waits for Next().
    bool AwaitsNext() const;
    const std::vector<Device>& Devices() const { return m_devices; }
    const std::vector<std::string>& Columns() const { return m_job.columns; }
    // The report as a CSV text: a row per device that is done.
    std::string Report() const;

private:
    class QueuedObserver;

    // Starts device i: sent at once, or handed to the serial thread, or waiting for its name.
    void Begin(std::size_t index);
    void Finish(std::size_t index, DeviceSendResult result);
    // The gateways' names ahead of the devices being sent, looked up several at a time.
    void AskAhead();
    bool CollectNames();
    // Sends a device whose gateway name has its answer.
    void SendNamed(std::size_t index, const HostLookups::Outcome& answer);
    // What came back since the last look: answered gateways, and unreachable ones failed.
    bool TakeEvidence();
    bool AwaitsEvidence() const;

    ApplyJob m_job;
    Mode m_mode;
    IDeviceLinks& m_links;
    ITrafficObserver* m_observer;
    int m_serialBaud;
    std::vector<Device> m_devices;
    std::size_t m_next = 0;      // the first device not begun
    std::size_t m_released = 0;  // one at a time: devices Next() has let go
    std::optional<std::size_t> m_busy;  // the device being sent (serial or a name looked up)
    // A wired device's or an adapter's: its result, and what came back from
    // it within the wait, which its thread waits out (a device at a time).
    struct SerialOutcome {
        DeviceSendResult result;
        Evidence evidence = Evidence::None;
        std::string why;
    };
    std::future<SerialOutcome> m_serial;
    std::atomic<bool> m_stopWaiting{false};  // the serial thread's wait ends (취소, the window closes)
    std::unique_ptr<QueuedObserver> m_queued;
    std::chrono::milliseconds m_answerWait;
    EvidenceWatch m_watch;  // passes every report on to the observer
    DeviceSender m_sender;  // the gateways', on the caller's thread
    std::chrono::steady_clock::time_point m_lastGatewaySent{};
    HostLookups m_lookups;
    std::map<std::string, HostLookups::Outcome> m_answers;  // by name
    // Each gateway's address and the device it belongs to, where the devices
    // are distinct: a name that resolves to one of them names that gateway twice.
    std::map<std::string, std::size_t> m_gateways;
    std::set<std::string> m_asked;
    std::size_t m_askedUpTo = 0;  // devices before this one have had their names asked
    std::size_t m_asking = 0;     // lookups under way
    bool m_cancelled = false;
};

std::string_view StateWords(ApplyRun::State state);
