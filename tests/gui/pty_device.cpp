/*
 * Gives the tests serial ports without hardware, and a way to read what the process prints. A
 * PtyDevice owns both ends of a pseudo-terminal, while a SocatPort has socat join two of them, so
 * its port can vanish and return under the same path. Both publish their path in a MORVANE_COM
 * variable, which has to happen before the port is opened. ReadFor() collects bytes for both and
 * needs a non-blocking descriptor.
 */
#include "gui/pty_device.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstdlib>

#include "transport/posix/serial_custom_rate.h"

PtyDevice::PtyDevice(int portNumber)
{
    char name[128] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
        qFatal("no pseudo-terminal");
    // Without O_NONBLOCK the read loop in ReadFor() would hang as soon as the waiting bytes were
    // used up.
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

QByteArray ReadFor(int fd, int milliseconds)
{
    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    // Runs for the whole time even when bytes come early, so a test also sees surplus ones.
    // qWait() keeps the event loop turning, which lets a window on this thread send meanwhile. A
    // negative descriptor yields nothing.
    do {
        QTest::qWait(5);
        char buffer[4096];
        ssize_t n;
        while (fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0)
            received.append(buffer, static_cast<int>(n));
    } while (clock.elapsed() < milliseconds);
    return received;
}

QByteArray PtyDevice::Read(int milliseconds) { return ReadFor(m_master, milliseconds); }

void PtyDevice::Write(const QByteArray& bytes)
{
    if (write(m_master, bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size())
        qFatal("the pty device could not talk back");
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
    // Marks the end as gone, so that Read() returns nothing and the destructor does not close the
    // descriptor twice.
    m_master = -1;
}

SocatPort::SocatPort(int portNumber)
{
    static int made = 0;
    // The process number and the counter keep the folders of parallel runs and of several ports
    // apart.
    const QString folder = QStringLiteral("/tmp/morvane-socat-%1-%2").arg(getpid()).arg(++made);
    mkdir(qPrintable(folder), 0700);
    m_portLink = folder + "/port";
    m_farLink = folder + "/far";
    Start();
    qputenv(qPrintable(QStringLiteral("MORVANE_COM%1").arg(portNumber)), m_portLink.toLocal8Bit());
}

void SocatPort::Start()
{
    QProcess::startDetached(QStringLiteral("socat"),
                            {QStringLiteral("pty,raw,echo=0,link=%1").arg(m_portLink),
                             QStringLiteral("pty,raw,echo=0,link=%1").arg(m_farLink)},
                            QString(), &m_pid);
    QElapsedTimer clock;
    clock.start();
    // socat starts in its own time, so both links must appear before the far end can be opened.
    while ((access(qPrintable(m_portLink), F_OK) != 0 || access(qPrintable(m_farLink), F_OK) != 0) &&
           clock.elapsed() < 5000)
        QTest::qWait(10);
    m_far = open(qPrintable(m_farLink), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_far < 0)
        qFatal("socat made no port (is socat installed?)");
}

void SocatPort::Vanish()
{
    close(m_far);
    m_far = -1;
    if (m_pid > 0) {
        kill(static_cast<pid_t>(m_pid), SIGTERM);
        waitpid(static_cast<pid_t>(m_pid), nullptr, 0);
        m_pid = 0;
    }
    QElapsedTimer clock;
    clock.start();
    // Waits for the link to go, so that a caller finds the port's path missing on return.
    while (access(qPrintable(m_portLink), F_OK) == 0 && clock.elapsed() < 5000)
        QTest::qWait(10);
}

void SocatPort::Return() { Start(); }

SocatPort::~SocatPort()
{
    if (m_far >= 0)
        close(m_far);
    if (m_pid > 0) {
        kill(static_cast<pid_t>(m_pid), SIGTERM);
        waitpid(static_cast<pid_t>(m_pid), nullptr, 0);
    }
    QDir(QFileInfo(m_portLink).path()).removeRecursively();
}

QByteArray SocatPort::Read(int milliseconds) { return ReadFor(m_far, milliseconds); }

OutputCapture::OutputCapture(int fd) : m_fd(fd)
{
    // Text buffered earlier must leave for the real stream first, or it would land in the capture.
    std::fflush(fd == STDOUT_FILENO ? stdout : stderr);
    char name[] = "/tmp/morvane-output-XXXXXX";
    m_file = mkstemp(name);
    // The unlinked file lives on until its descriptor is closed, so nothing is left behind in
    // /tmp.
    unlink(name);
    m_saved = dup(fd);
    dup2(m_file, fd);
}

OutputCapture::~OutputCapture()
{
    std::fflush(m_fd == STDOUT_FILENO ? stdout : stderr);
    dup2(m_saved, m_fd);
    close(m_saved);
    close(m_file);
}

QString OutputCapture::Text()
{
    std::fflush(m_fd == STDOUT_FILENO ? stdout : stderr);
    QByteArray all;
    char buffer[4096];
    ssize_t n;
    off_t offset = 0;
    // pread() keeps its own offset and leaves the one shared with the redirected stream alone, so
    // output goes on at the end and Text() can be called again.
    while ((n = pread(m_file, buffer, sizeof buffer, offset)) > 0) {
        all.append(buffer, static_cast<int>(n));
        offset += n;
    }
    return QString::fromLocal8Bit(all);
}

StdoutCapture::StdoutCapture() : OutputCapture(STDOUT_FILENO) {}

StderrCapture::StderrCapture() : OutputCapture(STDERR_FILENO) {}
