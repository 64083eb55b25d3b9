#pragma once

#include <QByteArray>
#include <QString>

#include <termios.h>

// A pseudo-terminal standing in for a serial device: the program opens its
// device side by name (through MORVANE_COM<n>), the test reads the other side.
class PtyDevice {
public:
    explicit PtyDevice(int portNumber);
    ~PtyDevice();
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    QString Path() const { return m_path; }
    // Everything written to the device within the given time.
    QByteArray Read(int milliseconds = 100);
    // The device talks back.
    void Write(const QByteArray& bytes);
    // The line settings the device side holds now.
    termios Settings() const;
    int Speed() const;
    // The cable pulled: the test's side goes away.
    void Unplug();

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

// A serial port as socat makes one (pty,raw,echo=0): the program opens one
// end by name through MORVANE_COM<n>, the test reads the other. Unlike an
// openpty pair, nobody but the program holds the port's own side open.
class SocatPort {
public:
    explicit SocatPort(int portNumber);
    ~SocatPort();
    SocatPort(const SocatPort&) = delete;
    SocatPort& operator=(const SocatPort&) = delete;

    QString Path() const { return m_portLink; }
    QByteArray Read(int milliseconds = 100);
    // The device goes away (socat ends: the port hangs up and its name
    // disappears), and comes back under the same name.
    void Vanish();
    void Return();

private:
    void Start();

    qint64 m_pid = 0;
    int m_far = -1;
    QString m_portLink;
    QString m_farLink;
};

// Collects what the program writes to standard output (or another
// descriptor, such as standard error) meanwhile.
class OutputCapture {
public:
    explicit OutputCapture(int fd);
    ~OutputCapture();
    QString Text();

private:
    int m_fd;
    int m_saved = -1;
    int m_file = -1;
};

class StdoutCapture : public OutputCapture {
public:
    StdoutCapture();
};

class StderrCapture : public OutputCapture {
public:
    StderrCapture();
};

// Reads everything available on a non-blocking descriptor within the given time.
QByteArray ReadFor(int fd, int milliseconds);
