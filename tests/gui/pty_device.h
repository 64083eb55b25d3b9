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

// Collects what the program writes to standard output meanwhile.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    QString Text();

private:
    int m_saved = -1;
    int m_file = -1;
};
