#pragma once

#include <QFile>

#include "log/traffic_log.h"

// The process's resident memory, in kilobytes.
inline long ResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Under AddressSanitizer freed memory is held in quarantine, so resident size
// says nothing about growth there; LeakSanitizer watches for leaks instead.
inline bool ResidentSizeShowsGrowth()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

// What the traffic log may hold in memory: the memory it keeps payloads in,
// and at most 256 bytes of bookkeeping for every event it has room for.
inline long LogFootprintKilobytes(const TrafficLogStore& log)
{
    return static_cast<long>((TrafficLogStore::kCapacity * 256 + log.KeptBytes()) / 1024);
}
