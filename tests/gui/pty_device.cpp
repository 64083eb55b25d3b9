#include "gui/pty_device.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <cstdlib>

#include "transport/serial_custom_rate.h"

PtyDevice::PtyDevice(int portNumber)
{
    char name[128] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
        qFatal("no pseudo-terminal");
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_path = QString::fromLocal8Bit(name);
    qputenv(qPrintable(QStringLiteral("MORVANE_COM%1").arg(portNumber)), name);
}

PtyDevice::~PtyDevice()
{
    if (m_master >= 0)
        close(m_master);
    close(m_slave);
}

QByteArray PtyDevice::Read(int milliseconds)
{
    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    do {
        QTest::qWait(5);
        char buffer[4096];
        ssize_t n;
        while (m_master >= 0 && (n = read(m_master, buffer, sizeof buffer)) > 0)
            received.append(buffer, static_cast<int>(n));
    } while (clock.elapsed() < milliseconds);
    return received;
}

termios PtyDevice::Settings() const
{
    termios settings{};
    tcgetattr(m_slave, &settings);
    return settings;
}

int PtyDevice::Speed() const { return GetSerialRate(m_slave); }

void PtyDevice::Unplug()
{
    close(m_master);
    m_master = -1;
}

StdoutCapture::StdoutCapture()
{
    std::fflush(stdout);
    char name[] = "/tmp/morvane-stdout-XXXXXX";
    m_file = mkstemp(name);
    unlink(name);
    m_saved = dup(STDOUT_FILENO);
    dup2(m_file, STDOUT_FILENO);
}

StdoutCapture::~StdoutCapture()
{
    std::fflush(stdout);
    dup2(m_saved, STDOUT_FILENO);
    close(m_saved);
    close(m_file);
}

QString StdoutCapture::Text()
{
    std::fflush(stdout);
    QByteArray all;
    char buffer[4096];
    ssize_t n;
    off_t offset = 0;
    while ((n = pread(m_file, buffer, sizeof buffer, offset)) > 0) {
        all.append(buffer, static_cast<int>(n));
        offset += n;
    }
    return QString::fromLocal8Bit(all);
}
