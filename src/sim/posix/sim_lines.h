#pragma once

#include <optional>
#include <string>
#include <termios.h>

// A serial line the simulator reads and writes as a device would: a device
// it opens (a serial port wired to the program's), or a pseudo-terminal it
// makes, whose other side the program opens as its serial port.
struct SimLine {
    int fd = -1;
    std::string shown;     // the path the program opens: the pty's, or the link's
    std::string linkPath;  // a link made to the pty, removed at the end; empty for none
    bool hungUp = false;   // a pty whose other side nobody holds open now
    // A device the simulator opened: its settings as found, put back on close,
    // as is its exclusive use taken off (it outlives the simulator on a pty
    // whose other side another program holds).
    std::optional<termios> found;
};

// Opens or makes the line named on the command line ("pty", a device, or a
// path that does not exist yet, made a link to a new pty). 8 data bits, even
// parity unless `evenParity` is false, at `baud`, raw. False with why.
bool OpenSimLine(const std::string& named, int baud, bool evenParity, SimLine& line, std::string& why);
void CloseSimLine(SimLine& line);
