#pragma once

#include <QString>
#include <QStringList>

// While the toolkit connects to the window system, what it says is held
// back. If it cannot start at all (DISPLAY names a display that is not
// there), the program says so in one line on standard error and exits with
// status 1 instead of aborting; otherwise what was held back is passed on
// when the guard ends.
class DisplayStartGuard {
public:
    DisplayStartGuard();
    ~DisplayStartGuard();
    DisplayStartGuard(const DisplayStartGuard&) = delete;
    DisplayStartGuard& operator=(const DisplayStartGuard&) = delete;
};

// The line said when the window system cannot be used, from the first thing
// the toolkit said about it. Tested on its own.
QString DisplayFailureLine(const QStringList& said);
