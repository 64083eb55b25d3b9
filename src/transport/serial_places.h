#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct SerialPort;
struct SerialWriteBudget;

// Where a serial line can be: a device of this computer (a path, COMn), or a
// line elsewhere, named by its kind's scheme ("tcp://HOST:PORT" for a serial
// device server's line). Such a name stands wherever a serial port's device
// can: a target, slcan:NAME, a COM port's entry in the port settings. Every
// reader of a port's name asks here, so a new place for a line is its own
// files and one row of the table of kinds (serial_places.cpp).

// A line elsewhere, behind the serial port's functions (serial_port.h): the
// record's handle is then the line's connection.
class RemoteSerialLine {
public:
    virtual ~RemoteSerialLine() = default;
    // Each: 0, or -1 with the reason in the record.
    virtual int Open(SerialPort& record) = 0;
    // 8 data bits, the record's parity, one stop bit at baud, as far as the
    // place can set them from here.
    virtual int SetParams(SerialPort& record, int baud) = 0;
    // As much of text as the line takes within the budget; why it stopped short.
    virtual std::size_t WriteWithin(SerialPort& record, std::string_view text, SerialWriteBudget& budget,
                                    std::string& why) = 0;
    // What came, to the record's reader; false when the line has gone.
    virtual bool Read(SerialPort& record) = 0;
    virtual bool Wait(SerialPort& record, int ms) = 0;
    virtual void Close(SerialPort& record) = 0;
};

// One kind of place elsewhere.
struct RemoteLineKind {
    std::string_view scheme;       // "tcp://", matched in any case
    std::string_view form;         // "tcp://HOST:PORT", in messages and help
    std::string_view koreanForm;   // "tcp://호스트:포트", in the windows' words
    std::string_view what;         // "raw TCP", what the help says of it
    std::string_view family;       // "serial device server": kinds of one family are named together
    std::string_view koreanFamily; // "시리얼 장치 서버"
    std::string_view koreanRefusal; // a wrong name of this kind, in the windows' words
    // Why name is not a place of this kind (empty when it is).
    std::string (*problem)(std::string_view name);
    // The line the name stands for, the same whatever the name's spelling:
    // two names of one line are one line.
    std::string (*identity)(std::string_view name);
    // The line, not yet open, for a name without a problem.
    std::unique_ptr<RemoteSerialLine> (*make)(std::string_view name);
};

std::span<const RemoteLineKind> RemoteLineKinds();

// Whether name begins with scheme (given in lower case), in any case.
bool NameHasScheme(std::string_view name, std::string_view scheme);

// The kind whose scheme the name begins with; none for a device of this computer.
const RemoteLineKind* RemoteLineKindOf(std::string_view name);
inline bool NamesRemoteLine(std::string_view name) { return RemoteLineKindOf(name) != nullptr; }
// Why the name is no line elsewhere of its kind; empty when it is one, or
// names none (a device of this computer, for its own rules).
std::string RemoteLineProblem(std::string_view name);
// The line a remote name stands for, spelled one way; the name itself for a
// device of this computer.
std::string RemoteLineIdentity(std::string_view name);

// The kinds' forms for a message, each with before in front ("slcan:"):
// "tcp://HOST:PORT, rfc2217://HOST:PORT", or in the windows' words.
std::string RemoteLineForms(std::string_view before = {}, bool korean = false);
// The same by family: "serial device server: tcp://HOST:PORT, rfc2217://HOST:PORT".
std::string RemoteLineFamilies(bool korean = false);
