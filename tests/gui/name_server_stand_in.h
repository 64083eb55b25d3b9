#pragma once

#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "transport/host_lookup.h"

// Stands in for the system's name server behind the window's look-ups: every
// name answers 192.168.0.8 (the gateway in the test's own network namespace)
// after a delay, except names under .invalid, which do not exist, and every
// name while it is silent. Look-ups run on worker threads that may outlive a
// test, so they share their state with it rather than borrow it.
class NameServerStandIn {
public:
    // Installs itself in the window's look-ups.
    explicit NameServerStandIn(HostLookups& lookups, int delayMs = 0, bool silent = false);
    // A silent server lets its callers go.
    ~NameServerStandIn();

    QStringList Asked() const;

private:
    struct State {
        mutable std::mutex lock;
        std::condition_variable wake;
        QStringList asked;
        int delayMs = 0;
        bool silent = false;
        bool closing = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
