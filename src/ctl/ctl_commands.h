#pragma once

#include <cstdio>

#include "ctl/ctl_request.h"
#include "transport/device_links.h"

// Each subcommand: reasons on err, results on out, the exit status returned.
// Sends go through links: the system's own unless others are given (a test's stand-in).
int RunSend(const CtlRequest& request, std::FILE* out, std::FILE* err, IDeviceLinks* links = nullptr);
int RunApply(const CtlRequest& request, std::FILE* out, std::FILE* err, IDeviceLinks* links = nullptr);
int RunSet(const CtlRequest& request, std::FILE* out, std::FILE* err, IDeviceLinks* links = nullptr);
int RunShow(const CtlRequest& request, std::FILE* out, std::FILE* err);
int RunDiff(const CtlRequest& request, std::FILE* out, std::FILE* err);

inline int RunCtlRequest(const CtlRequest& request, std::FILE* out, std::FILE* err, IDeviceLinks* links = nullptr)
{
    switch (request.command) {
    case CtlRequest::Command::Send: return RunSend(request, out, err, links);
    case CtlRequest::Command::Apply: return RunApply(request, out, err, links);
    case CtlRequest::Command::Set: return RunSet(request, out, err, links);
    case CtlRequest::Command::Show: return RunShow(request, out, err);
    case CtlRequest::Command::Diff: return RunDiff(request, out, err);
    }
    return kExitUsage;
}
