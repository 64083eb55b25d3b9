#pragma once

#include <cstdio>

#include "ctl/ctl_request.h"

// Each subcommand: reasons on err, results on out, the exit status returned.
int RunSend(const CtlRequest& request, std::FILE* out, std::FILE* err);
int RunApply(const CtlRequest& request, std::FILE* out, std::FILE* err);
int RunShow(const CtlRequest& request, std::FILE* out, std::FILE* err);
int RunDiff(const CtlRequest& request, std::FILE* out, std::FILE* err);

inline int RunCtlRequest(const CtlRequest& request, std::FILE* out, std::FILE* err)
{
    switch (request.command) {
    case CtlRequest::Command::Send: return RunSend(request, out, err);
    case CtlRequest::Command::Apply: return RunApply(request, out, err);
    case CtlRequest::Command::Show: return RunShow(request, out, err);
    case CtlRequest::Command::Diff: return RunDiff(request, out, err);
    }
    return kExitUsage;
}
