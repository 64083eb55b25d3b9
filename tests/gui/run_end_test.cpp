// The program ended from outside while it holds a serial port: by a signal,
// by losing its display, or killed outright. It must end as its own end
// button ends it, leave the port free for the next run, and a killed run's
// leftover exclusive mark must not bar the port when nobody holds it.
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <fcntl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "gui/process_memory.h"
#include "gui/pty_device.h"
#include "gui/test_main.h"
#include "gui/window_fixture.h"

using C = ControlId;

namespace {

constexpr int kDisplayLost = 0;

// A display of its own, so that it can be taken away.
class PrivateDisplay {
public:
    bool Start()
    {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            return false;
        m_server.start(server, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        if (!m_server.waitForReadyRead(10000))
            return false;
        m_name = ":" + QString::fromLatin1(m_server.readAllStandardOutput()).trimmed();
        return true;
    }
    QString Name() const { return m_name; }
    void TakeAway()
    {
        m_server.kill();
        m_server.waitForFinished();
    }

private:
    QProcess m_server;
    QString m_name;
};

// The port as the next program finds it: marked exclusive or not, its lock free or not.
struct PortState {
    bool markedExclusive;
    bool lockFree;
};

PortState StateOf(const QString& path)
{
    const int fd = open(qPrintable(path), O_RDWR | O_NOCTTY | O_NONBLOCK);
    int exclusive = 0;
    ioctl(fd, TIOCGEXCL, &exclusive);
    const bool lockFree = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return {exclusive != 0, lockFree};
}

}  // namespace

class RunEndTest : public QObject {
    Q_OBJECT

private slots:
    void anEndFromOutsideReleasesThePort_data()
    {
        QTest::addColumn<int>("how");  // a signal, or kDisplayLost
        QTest::addColumn<bool>("socat");  // the port made by socat, which holds both of its sides
        QTest::newRow("SIGTERM") << int{SIGTERM} << false;
        QTest::newRow("SIGINT") << int{SIGINT} << false;
        QTest::newRow("SIGHUP") << int{SIGHUP} << false;
        QTest::newRow("display lost") << kDisplayLost << false;
        QTest::newRow("SIGKILL") << int{SIGKILL} << false;
        QTest::newRow("SIGTERM, socat port") << int{SIGTERM} << true;
        QTest::newRow("SIGKILL, socat port") << int{SIGKILL} << true;
    }

    void anEndFromOutsideReleasesThePort()
    {
        QFETCH(int, how);
        QFETCH(bool, socat);
        std::unique_ptr<PtyDevice> pty = socat ? nullptr : std::make_unique<PtyDevice>(1);
        std::unique_ptr<SocatPort> socatPort = socat ? std::make_unique<SocatPort>(1) : nullptr;
        struct {
            PtyDevice* pty;
            SocatPort* socat;
            QString Path() const { return pty ? pty->Path() : socat->Path(); }
            QByteArray Read() { return pty ? pty->Read() : socat->Read(); }
        } device{pty.get(), socatPort.get()};
        PrivateDisplay display;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MORVANE_COM1", device.Path());
        if (how == kDisplayLost) {
            if (!display.Start())
                QSKIP("Xvfb is not installed");
            environment.insert("QT_QPA_PLATFORM", "xcb");
            environment.insert("DISPLAY", display.Name());
            // Under AddressSanitizer: the X keyboard library hands strndup
            // buffers without a terminator, which strict string checks flag.
            environment.insert("ASAN_OPTIONS",
                               environment.value("ASAN_OPTIONS").replace("strict_string_checks=1", "strict_string_checks=0"));
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationDirPath() + "/morvane_run_child", {"serial"});
        QVERIFY(program.waitForReadyRead(15000));
        QCOMPARE(program.readAllStandardOutput().split('\n').last(), QByteArray());
        QCOMPARE(device.Read(), QByteArray("$000006140#"));
        QCOMPARE(StateOf(device.Path()).lockFree, false);

        if (how == kDisplayLost)
            display.TakeAway();
        else
            kill(static_cast<pid_t>(program.processId()), how);
        QVERIFY(program.waitForFinished(5000));
        if (how != SIGKILL) {
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), 0);
        }
        const PortState after = StateOf(device.Path());
        QVERIFY(after.lockFree);
        QCOMPARE(after.markedExclusive, how == SIGKILL);  // only a killed run leaves its mark

        // The next run takes the port.
        WindowFixture next;
        next.Click(C::FieldDeviceButton);
        next.Choose(C::Route, 1);
        next.Choose(C::SerialPortList, 0);
        next.Choose(C::SerialBaud, 0);
        next.Click(C::SendRow2);
        QVERIFY(next.messages.texts.isEmpty());
        QCOMPARE(device.Read(), QByteArray("$000006140#"));
    }

    // A device that stopped reading, and a burst of presses queued behind
    // a frame waiting out its bound: a signal still ends the run within a
    // second, and the port is free afterwards.
    void aSignalDoesNotWaitForQueuedPressesOnAStalledPort()
    {
        PtyDevice device(1);  // never read: the line fills up
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MORVANE_COM1", device.Path());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationDirPath() + "/morvane_run_child", {"stall"});
        QByteArray said;
        while (!said.contains("presses queued\n") && program.waitForReadyRead(30000))
            said += program.readAllStandardOutput();
        QVERIFY2(said.contains("port open\npresses queued\n"), said.constData());
        QTest::qWait(500);  // the presses are being worked through, each holding the line
        QElapsedTimer clock;
        clock.start();
        kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(60000));
        const qint64 took = clock.elapsed();
        QVERIFY2(took < (ResidentSizeShowsGrowth() ? 1000 : 2500), qPrintable(QStringLiteral("%1 ms").arg(took)));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(StateOf(device.Path()).lockFree);
    }

    void aSignalDoesNotWaitForALookUp()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationDirPath() + "/morvane_run_child", {"look-up"});
        QVERIFY(program.waitForReadyRead(15000));
        QCOMPARE(program.readAllStandardOutput(), QByteArray("look-up pending\n"));
        QElapsedTimer clock;
        clock.start();
        kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(5000));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

MORVANE_GUI_TEST_MAIN(RunEndTest)
#include "run_end_test.moc"
