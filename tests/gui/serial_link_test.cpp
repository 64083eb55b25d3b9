// The direct connection: a serial port opened on the first send, ASCII frames
// on it, and every way the port can fail, with pseudo-terminals as devices.
#include <sched.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/fsuid.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <chrono>
#include <functional>

#include "gui/pty_device.h"
#include "gui/test_main.h"
#include "gui/window_fixture.h"
#include "log/traffic_log.h"
#include "transport/posix/device_holders.h"
#include "transport/posix/serial_line_settings.h"
#include "transport/serial_port.h"

using C = ControlId;

namespace {

const QString kCancelled = QString::fromUtf8("통신연결이 취소되었습니다.");

// Field device, direct route, the port and the speed chosen from the lists.
void ChooseDirect(WindowFixture& f, int portItem, int baudItem)
{
    f.Click(C::FieldDeviceButton);
    f.Choose(C::Route, 1);
    if (portItem >= 0)
        f.Choose(C::SerialPortList, portItem);
    if (baudItem >= 0)
        f.Choose(C::SerialBaud, baudItem);
}

// What the program prints on standard output while the action runs.
QString PrintedBy(const std::function<void()>& action)
{
    StdoutCapture out;
    action();
    return out.Text();
}

// What the program says on standard error while the action runs.
QString ComplaintsOf(const std::function<void()>& action)
{
    StderrCapture err;
    action();
    return err.Text();
}

// Another program holding the device: a child process that opens it, takes
// its lock or marks it exclusive, and waits to be killed.
struct HolderProcess {
    pid_t pid = -1;
    QString name;

    HolderProcess(const QString& device, bool exclusive)
    {
        int ready[2];
        if (pipe(ready) != 0)
            qFatal("no pipe");
        const QByteArray path = device.toLocal8Bit();
        pid = fork();
        if (pid == 0) {
            // Another program: none of the test's own descriptors (the pty's other side among them).
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != ready[1])
                    close(fd);
            const int fd = open(path.constData(), O_RDWR | O_NOCTTY);
            if (fd >= 0 && (exclusive ? ioctl(fd, TIOCEXCL) : flock(fd, LOCK_EX)) == 0)
                (void)!write(ready[1], "1", 1);
            for (;;)
                pause();
        }
        char byte = 0;
        (void)!read(ready[0], &byte, 1);
        close(ready[0]);
        close(ready[1]);
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        comm.open(QIODevice::ReadOnly);
        name = QString::fromLocal8Bit(comm.readAll()).trimmed();
    }
    // Killed: it leaves whatever mark it made on the device.
    ~HolderProcess()
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

// The device may be opened only by the group that owns it, and this thread
// checks files as an ordinary user. False where that cannot be arranged.
bool ActAsUserOutsideTheGroup(const QString& device, const char* group)
{
    const struct group* owner = getgrnam(group);
    if (getuid() != 0 || owner == nullptr || chown(qPrintable(device), 0, owner->gr_gid) != 0 ||
        chmod(qPrintable(device), 0660) != 0)
        return false;
    setfsgid(65534);
    setfsuid(65534);
    return setfsuid(static_cast<uid_t>(-1)) == 65534;
}

void ActAsRootAgain()
{
    setfsuid(0);
    setfsgid(0);
}

constexpr int kNoPtyInstances = 10;

// A fresh pseudo-terminal instance on /dev/pts, in a mount namespace of the
// calling process's own; its first pty's port side is /dev/pts/0.
bool OwnPtyInstance()
{
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("devpts", "/dev/pts", "devpts", 0, "newinstance,ptmxmode=0666") == 0;
}

// A process that holds a port side open, as another program would, until killed.
pid_t HoldPort(bool inAnotherInstance)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t holder = fork();
    if (holder == 0) {
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != ready[1])
                close(fd);
        int master = -1;
        if (inAnotherInstance) {
            if (!OwnPtyInstance() || (master = open("/dev/pts/ptmx", O_RDWR | O_NOCTTY)) < 0 || unlockpt(master) != 0)
                _exit(1);
        }
        const int port = open("/dev/pts/0", O_RDWR | O_NOCTTY);
        if (master >= 0)
            close(master);  // only the port side is held, as a user of it holds it
        if (port >= 0)
            (void)!write(ready[1], "1", 1);
        for (;;)
            pause();
    }
    char byte = 0;
    const bool held = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    close(ready[1]);
    if (!held) {
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
        return -1;
    }
    return holder;
}

// In a child process of the test: our port is /dev/pts/0 of an instance of
// our own; a holder of another instance's /dev/pts/0 is not named, a holder
// of ours is. 0 when both hold.
int CheckHoldersAcrossPtyInstances()
{
    if (!OwnPtyInstance())
        return kNoPtyInstances;
    const int master = open("/dev/pts/ptmx", O_RDWR | O_NOCTTY);
    if (master < 0 || unlockpt(master) != 0)
        return kNoPtyInstances;
    const pid_t stranger = HoldPort(true);
    if (stranger < 0)
        return 2;
    const bool strangerNamed = !OtherDeviceHolders("/dev/pts/0").empty();
    kill(stranger, SIGKILL);
    waitpid(stranger, nullptr, 0);
    const pid_t user = HoldPort(false);
    if (user < 0)
        return 3;
    const std::vector<std::string> holders = OtherDeviceHolders("/dev/pts/0");
    kill(user, SIGKILL);
    waitpid(user, nullptr, 0);
    if (strangerNamed)
        return 4;
    return holders.size() == 1 ? 0 : 5;
}

// Frames as the device reads them: nothing but whole frames, back to back.
bool OnlyWholeFrames(const QByteArray& bytes)
{
    static const QRegularExpression frames(QStringLiteral("^(\\$00000614[0-8]([0-9A-F]{2})*#)*$"));
    return frames.match(QString::fromLatin1(bytes)).hasMatch();
}

}  // namespace

class SerialLinkTest : public QObject {
    Q_OBJECT

private slots:
    void aRowGoesOutAsOneFrame_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("four bytes") << "20 00 05 00" << QByteArray("$00000614420000500#") << QStringList();
        QTest::newRow("empty row") << "" << QByteArray("$000006140#") << QStringList();
        // A frame holds 8 bytes: cutting ten to eight would send a command nobody wrote.
        QTest::newRow("ten bytes are refused") << "01 02 03 04 05 06 07 08 09 0A" << QByteArray()
                                               << QStringList{"fault"};
    }

    void aRowGoesOutAsOneFrame()
    {
        QFETCH(QString, row);
        QFETCH(QByteArray, frame);
        QFETCH(QStringList, said);
        PtyDevice device(3);
        WindowFixture f;
        ChooseDirect(f, 2, 0);
        f.Type(C::CommandRow2, row);
        const QString printed = PrintedBy([&] { f.Click(C::SendRow2); });
        QCOMPARE(device.Read(), frame);
        QCOMPARE(printed, QStringLiteral("trying to open port: %1 # 3\n").arg(device.Path()));
        QCOMPARE(f.messages.texts, said);
        QCOMPARE(f.Dlg().State().m_bSerialOpen, 1);
    }

    void theLineIsSetTo8DataBitsOneStopBitAndTheChosenSpeed_data()
    {
        QTest::addColumn<int>("baudItem");
        QTest::addColumn<QString>("typedBaud");
        QTest::addColumn<int>("speed");
        QTest::newRow("9600") << 0 << "" << 9600;
        QTest::newRow("115200") << 5 << "" << 115200;
        QTest::newRow("typed, not standard") << -1 << "31250" << 31250;
    }

    void theLineIsSetTo8DataBitsOneStopBitAndTheChosenSpeed()
    {
        QFETCH(int, baudItem);
        QFETCH(QString, typedBaud);
        QFETCH(int, speed);
        PtyDevice device(1);
        WindowFixture f;
        ChooseDirect(f, 0, baudItem);
        if (!typedBaud.isEmpty())
            f.Type(C::SerialBaud, typedBaud);
        f.Click(C::SendRow3);
        QCOMPARE(device.Read(), QByteArray("$000006140#"));
        const termios line = device.Settings();
        QCOMPARE(line.c_cflag & CSIZE, tcflag_t{CS8});
        QCOMPARE(line.c_cflag & CSTOPB, tcflag_t{0});
        QCOMPARE(line.c_oflag & OPOST, tcflag_t{0});
        QCOMPARE(device.Speed(), speed);
    }

    void theSettingsHandedToTheKernelAskForEvenParity()
    {
        termios current{};
        current.c_cflag = CS7 | PARODD | CSTOPB | CRTSCTS;
        current.c_iflag = ICRNL | IXON;
        current.c_oflag = OPOST | ONLCR;
        current.c_lflag = ICANON | ECHO | ISIG;
        const termios line = SerialLineSettings(current);
        QCOMPARE(line.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB), tcflag_t{CS8 | PARENB});
        // Hardware flow control stays as the driver had it; a stray XOFF byte
        // from the device must never stop the line.
        QCOMPARE(line.c_cflag & CRTSCTS, tcflag_t{CRTSCTS});
        QCOMPARE(line.c_iflag & (IXON | IXOFF | IXANY), tcflag_t{0});
        QCOMPARE(line.c_oflag & OPOST, tcflag_t{0});
        QCOMPARE(line.c_lflag & (ICANON | ECHO | ISIG), tcflag_t{0});
    }

    void thePortOpensOnceAndAgainAfterStartingOver()
    {
        PtyDevice first(2);
        PtyDevice second(5);
        WindowFixture f;
        ChooseDirect(f, 1, 0);
        QString printed = PrintedBy([&] { f.Click(C::SendRow2); });
        // Later choices do not touch the open port.
        f.Choose(C::SerialPortList, 4);
        f.Choose(C::SerialBaud, 2);
        printed += PrintedBy([&] {
            f.Click(C::SendRow4);
            f.Click(C::SendRow8);
        });
        QCOMPARE(first.Read(), QByteArray("$000006140#$000006140#$000006140#"));
        QCOMPARE(first.Speed(), 9600);
        QCOMPARE(printed.count(QStringLiteral("trying to open port")), 1);

        f.Click(C::StartOverButton);
        QCOMPARE(f.Dlg().State().m_bSerialOpen, 0);
        QCOMPARE(f.Dlg().Sender().SerialReadyHandle(), -1);
        ChooseDirect(f, -1, -1);  // the lists keep showing COM5 and 19200
        f.Type(C::CommandRow2, "20 00 05 00");
        printed = PrintedBy([&] { f.Click(C::SendRow2); });
        QCOMPARE(second.Read(), QByteArray("$00000614420000500#"));
        QCOMPARE(second.Speed(), 19200);
        QVERIFY(first.Read().isEmpty());
        QCOMPARE(printed, QStringLiteral("trying to open port: %1 # 5\n").arg(second.Path()));
    }

    void com12IsPort12()
    {
        PtyDevice device(12);
        WindowFixture f;
        ChooseDirect(f, 11, 5);
        const QString printed = PrintedBy([&] { f.Click(C::SendRow5); });
        QCOMPARE(device.Read(), QByteArray("$000006140#"));
        QCOMPARE(printed, QStringLiteral("trying to open port: %1 # 12\n").arg(device.Path()));
    }

    void aPortThatCannotBeUsedCancelsTheSend_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("reason");  // standard error; %1 the device, %2 the holder
        QTest::newRow("no port chosen") << "none" << "serial port: no port chosen in the list";
        QTest::newRow("no such device") << "missing" << "COM4 (/dev/morvane-no-such-port): no such device";
        QTest::newRow("control characters in the path")
            << "control" << "COM4 (/dev/morvane\\nno\\x01such): no such device";
        QTest::newRow("held with a lock") << "flock" << "COM4 (%1): in use by another program: %2";
        QTest::newRow("held exclusively") << "exclusive" << "COM4 (%1): in use by another program: %2";
        QTest::newRow("speed 0") << "speed0" << "COM4 (%1): settings refused: speed 0";
        QTest::newRow("not a serial device") << "file" << "COM4 (/dev/null): not a serial device";
        QTest::newRow("permission denied")
            << "permission" << "COM4 (%1): permission denied; join the group 'dialout' that owns the device";
    }

    void aPortThatCannotBeUsedCancelsTheSend()
    {
        QFETCH(QString, why);
        QFETCH(QString, reason);
        PtyDevice device(4);
        std::unique_ptr<HolderProcess> holder;
        if (why == "missing")
            qputenv("MORVANE_COM4", "/dev/morvane-no-such-port");
        if (why == "control")
            qputenv("MORVANE_COM4", "/dev/morvane\nno\x01such");
        if (why == "file")
            qputenv("MORVANE_COM4", "/dev/null");
        if (why == "flock" || why == "exclusive")
            holder = std::make_unique<HolderProcess>(device.Path(), why == "exclusive");
        WindowFixture f;
        ChooseDirect(f, why == "none" ? -1 : 3, 0);
        if (why == "speed0")
            f.Clear(C::SerialBaud);
        if (why == "permission" && !ActAsUserOutsideTheGroup(device.Path(), "dialout"))
            QSKIP("needs root and a dialout group to act as an ordinary user");
        QString printed;
        const QString complaints = ComplaintsOf([&] { printed = PrintedBy([&] { f.Click(C::SendRow2); }); });
        ActAsRootAgain();
        QVERIFY(device.Read().isEmpty());
        QCOMPARE(f.Dlg().State().m_bSerialOpen, 0);
        QCOMPARE(f.Dlg().Sender().SerialReadyHandle(), -1);
        QCOMPARE(printed.count(QStringLiteral("trying to open port")), why == "none" ? 0 : 1);
        if (why == "control")  // one line, whatever the path holds
            QVERIFY2(printed.contains("trying to open port: /dev/morvane\\nno\\x01such # 4\n"), qPrintable(printed));
        const QString said = reason.contains("%2") ? reason.arg(device.Path(), holder->name + " (pid " +
                                                                                   QString::number(holder->pid) + ")")
                                                   : reason.arg(device.Path());
        QVERIFY2(complaints.contains(said), qPrintable(complaints));
        // The box says why in the same words, on the line after its own.
        QCOMPARE(f.messages.texts.size(), 1);
        QVERIFY2(f.messages.texts[0].startsWith(kCancelled + "\n" + said), qPrintable(f.messages.texts[0]));

        // The next send tries again from the start; a holder killed outright
        // leaves its exclusive mark behind, and a mark nobody holds bars nothing.
        holder.reset();
        if (why == "flock" || why == "exclusive" || why == "speed0" || why == "permission") {
            if (why == "speed0")
                f.Choose(C::SerialBaud, 0);
            f.Click(C::SendRow2);
            QCOMPARE(device.Read(), QByteArray("$000006140#"));
        }
    }

    void aPortConfiguredBeforeOpensAgainWithTheSameSettings_data()
    {
        QTest::addColumn<int>("baudItem");
        QTest::newRow("9600") << 0;
        QTest::newRow("14400") << 1;
        QTest::newRow("115200") << 5;
    }

    void aPortConfiguredBeforeOpensAgainWithTheSameSettings()
    {
        QFETCH(int, baudItem);
        SocatPort port(1);
        {
            WindowFixture f;
            for (int round = 0; round < 10; ++round) {
                ChooseDirect(f, 0, baudItem);
                f.Type(C::CommandRow2, QStringLiteral("20 00 05 %1").arg(round, 2, 10, QChar('0')));
                f.Click(C::SendRow2);
                QCOMPARE(port.Read(50), QStringLiteral("$0000061442000050%1#").arg(round).toLatin1());
                f.Click(C::StartOverButton);
            }
            QVERIFY(f.messages.texts.isEmpty());
        }
        // A second run against the same port, as a user starting the program again.
        WindowFixture again;
        ChooseDirect(again, 0, baudItem);
        again.Click(C::SendRow3);
        QCOMPARE(port.Read(50), QByteArray("$000006140#"));
        QVERIFY(again.messages.texts.isEmpty());
    }

    void aStrayXoffFromTheDeviceStopsNothing()
    {
        PtyDevice device(2);
        WindowFixture f;
        ChooseDirect(f, 1, 0);
        f.Click(C::SendRow2);
        QCOMPARE(device.Read(), QByteArray("$000006140#"));
        device.Write(QByteArray("\x13"));  // XOFF
        QTest::qWait(20);
        f.Type(C::CommandRow2, "20 00 05 00");
        QElapsedTimer clock;
        clock.start();
        const QString complaints = ComplaintsOf([&] { f.Click(C::SendRow2); });
        QVERIFY2(clock.elapsed() < 50, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(device.Read(), QByteArray("$00000614420000500#"));
        QVERIFY(!complaints.contains("timed out"));
    }

    void aFrameThatTimesOutIsNotGluedToTheNext()
    {
        PtyDevice device(7);  // stops reading: the line fills up
        WindowFixture f;
        ChooseDirect(f, 6, 0);
        f.Type(C::CommandRow2, "01 02 03 04 05 06 07 08");
        // Until a frame is cut half-way; every press answers within the bound.
        static const QRegularExpression cut(
            QStringLiteral("^COM7 \\(%1\\): write timed out after 320 ms; ([1-9][0-9]?) of 27 characters went "
                           "out, the rest goes out before the next frame$")
                .arg(QRegularExpression::escape(device.Path())),
            QRegularExpression::MultilineOption);
        QString complaints;
        for (int i = 0; i < 20000 && !cut.match(complaints).hasMatch(); ++i) {
            QElapsedTimer clock;
            clock.start();
            complaints = ComplaintsOf([&] { f.Dlg().OnSendRow(1); });
            QVERIFY(clock.elapsed() < 10 * 27 + 50 + 150);
        }
        QVERIFY2(cut.match(complaints).hasMatch(), qPrintable(complaints));

        // While the line stays full, no new frame starts behind the cut one.
        QElapsedTimer clock;
        clock.start();
        complaints = ComplaintsOf([&] { f.Dlg().OnSendRow(1); });
        QVERIFY(clock.elapsed() < 10 * 54 + 50 + 150);
        QVERIFY2(complaints.contains("the end of an earlier frame still waits, so this frame was not started"),
                 qPrintable(complaints));

        // The device reads again: the cut frame is finished before the next
        // one, and nothing the program handed over is lost.
        QByteArray seen = device.Read(50);
        f.Type(C::CommandRow3, "20 00 05 00");
        f.Click(C::SendRow3);
        seen += device.Read();
        QVERIFY2(OnlyWholeFrames(seen), seen.right(80).constData());
        QVERIFY(seen.endsWith("#$0000061480102030405060708#$00000614420000500#"));
    }

    void textTypedOverAChosenPortChoosesNoPort()
    {
        PtyDevice com1(1);
        PtyDevice com2(2);
        WindowFixture f;
        ChooseDirect(f, 1, 0);
        f.Clear(C::SerialPortList);
        f.Type(C::SerialPortList, "COM1");
        QCOMPARE(f.Text(C::SerialPortList), QStringLiteral("COM1"));
        QCOMPARE(f.Combo(C::SerialPortList)->currentIndex(), -1);
        const QString complaints = ComplaintsOf([&] { f.Click(C::SendRow2); });
        QCOMPARE(f.messages.texts, QStringList{kCancelled + "\nserial port: no port chosen in the list"});
        QVERIFY(complaints.contains("no port chosen"));
        QVERIFY(com1.Read().isEmpty());
        QVERIFY(com2.Read().isEmpty());

        // A speed typed over a chosen item is read as its text.
        f.Choose(C::SerialPortList, 0);
        f.Choose(C::SerialBaud, 5);
        f.Clear(C::SerialBaud);
        f.Type(C::SerialBaud, "19200");
        f.Click(C::SendRow2);
        QCOMPARE(com1.Read(), QByteArray("$000006140#"));
        QCOMPARE(com1.Speed(), 19200);
    }

    void row1SendsTheConfigurationRecordToo()
    {
        PtyDevice device(1);
        WindowFixture f;
        ChooseDirect(f, 0, 0);
        f.Choose(C::ConfigCategory, 4);
        f.Type(C::ConfigValue, "1000");
        f.Click(C::SendRow1);
        QCOMPARE(device.Read(), QByteArray("$000006144104003E8#"));
    }

    void aPulledCableNeitherHangsNorCrashes()
    {
        PtyDevice device(6);
        WindowFixture f;
        ChooseDirect(f, 5, 0);
        f.Click(C::SendRow2);
        QCOMPARE(device.Read(), QByteArray("$000006140#"));
        device.Unplug();
        QElapsedTimer clock;
        clock.start();
        f.Click(C::SendRow2);
        QVERIFY2(clock.elapsed() < 10 * 11 + 50 + 200, qPrintable(QString::number(clock.elapsed())));
        f.Click(C::GatewayButton);  // the window still answers
        QCOMPARE(f.Dlg().State().m_nProductKind, 1);

        // The port was closed when the device went, and the next send opens
        // it again as the first send did: no choosing the port again.
        QVERIFY(!f.Dlg().State().m_bSerialOpen);
        PtyDevice replugged(6);
        f.Click(C::FieldDeviceButton);
        f.Choose(C::Route, 1);
        f.Choose(C::SerialPortList, 5);
        f.Choose(C::SerialBaud, 0);
        const QString complaints = ComplaintsOf([&] { f.Click(C::SendRow2); });
        QCOMPARE(replugged.Read(), QByteArray("$000006140#"));
        QVERIFY2(!complaints.contains("write failed"), qPrintable(complaints));
    }

    // A write into a device that has gone fails for good (EIO): the port is
    // closed, said once, and the next send opens the port again.
    void aFailedWriteClosesThePortAndTheNextSendOpensItAgain()
    {
        PtyDevice device(6);
        WindowFixture f;
        ChooseDirect(f, 5, 0);
        f.Click(C::SendRow2);
        QCOMPARE(device.Read(), QByteArray("$000006140#"));
        device.Unplug();
        const QString said = ComplaintsOf([&] { f.Dlg().OnSendRow(1); });  // before the window hears of the hang-up
        QCOMPARE(said, QStringLiteral("COM6 (%1): write failed: Input/output error; 0 of 11 characters went out; the "
                                      "port is closed and opens again at the next send\n").arg(device.Path()));
        QVERIFY(!f.Dlg().State().m_bSerialOpen);
        PtyDevice replugged(6);
        f.Click(C::SendRow2);
        QCOMPARE(replugged.Read(), QByteArray("$000006140#"));
        QVERIFY(f.messages.texts.isEmpty());
    }

    // A USB adapter pulled and plugged in again comes back under the same
    // name: the window notices the hang-up by itself, says so once, and the
    // next send reaches the device again.
    void aDeviceThatVanishesAndReturnsOnTheSamePathIsUsedAgain()
    {
        SocatPort port(5);
        WindowFixture f;
        ChooseDirect(f, 4, 0);
        f.Click(C::SendRow2);
        QCOMPARE(port.Read(), QByteArray("$000006140#"));
        StderrCapture err;
        port.Vanish();
        QTRY_VERIFY(!f.Dlg().State().m_bSerialOpen);
        QTest::qWait(100);
        QCOMPARE(err.Text().count(QStringLiteral("the port is closed and opens again at the next send")), 1);
        const TrafficLogStore& log = f.Window().TrafficLog();
        const TrafficEvent& gone = log.At(log.Size() - 1);
        QCOMPARE(gone.kind, TrafficKind::Failed);
        QCOMPARE(gone.length, std::size_t{0});

        port.Return();
        f.Type(C::CommandRow2, "20 00 05 00");
        f.Click(C::SendRow2);
        QCOMPARE(port.Read(), QByteArray("$00000614420000500#"));
        QVERIFY(f.messages.texts.isEmpty());
        QVERIFY(!err.Text().contains("write failed"));
    }

    // A device that answers in bursts seconds apart: every burst is read
    // when it comes, logged at its own time, in order, with no send between.
    void repliesInBurstsAreEachLoggedWhenTheyArrive()
    {
        PtyDevice device(4);
        WindowFixture f;
        ChooseDirect(f, 3, 0);
        f.Click(C::SendRow2);
        QCOMPARE(device.Read(), QByteArray("$000006140#"));
        const TrafficLogStore& log = f.Window().TrafficLog();
        const QByteArray bursts[] = {"OK 1\r\n", "OK 2\r\n", "OK 3\r\n"};
        for (const QByteArray& burst : bursts) {
            const auto written = std::chrono::system_clock::now();
            const std::size_t before = log.Size();
            device.Write(burst);
            QTRY_COMPARE_WITH_TIMEOUT(log.Size(), before + 1, 1000);
            const TrafficEvent& event = log.At(before);
            QCOMPARE(event.kind, TrafficKind::Received);
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(event.bytes.data()), static_cast<int>(event.bytes.size())),
                     burst);
            QVERIFY(event.time - written < std::chrono::milliseconds(300));
            QTest::qWait(1200);
        }
        QVERIFY(f.Dlg().State().m_bSerialOpen);
    }

    // Holders are told by the device node itself: another pseudo-terminal
    // instance (a container's own /dev/pts) has a /dev/pts/0 of the same
    // numbers, and whoever holds that one holds nothing of ours.
    void aPortOfAnotherPtyInstanceHasNoHolderHere()
    {
        if (getuid() != 0)
            QSKIP("needs root to make pseudo-terminal instances");
        const pid_t child = fork();
        if (child == 0)
            _exit(CheckHoldersAcrossPtyInstances());
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == kNoPtyInstances)
            QSKIP("no pseudo-terminal instance of its own can be made here");
        QCOMPARE(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    }

    void aStalledDeviceHoldsTheWindowNoLongerThanTheWriteBound()
    {
        PtyDevice device(7);  // nobody reads: the line fills up
        WindowFixture f;
        ChooseDirect(f, 6, 0);
        f.Type(C::CommandRow2, "01 02 03 04 05 06 07 08");
        qint64 worst = 0;
        for (int i = 0, stalled = 0; i < 20000 && stalled < 3; ++i) {
            QElapsedTimer clock;
            clock.start();
            f.Dlg().OnSendRow(1);
            worst = std::max(worst, clock.elapsed());
            stalled += clock.elapsed() >= 100 ? 1 : 0;
        }
        // 27 characters: 10 ms each and 50 ms more, with some slack for the machine.
        QVERIFY2(worst >= 300 && worst < 10 * 27 + 50 + 150, qPrintable(QString::number(worst)));
        QVERIFY(!device.Read(50).isEmpty());
    }
};

MORVANE_GUI_TEST_MAIN(SerialLinkTest)
#include "serial_link_test.moc"
