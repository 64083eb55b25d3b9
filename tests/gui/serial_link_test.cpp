// The direct connection: a serial port opened on the first send, ASCII frames
// on it, and every way the port can fail, with pseudo-terminals as devices.
#include <sys/file.h>
#include <sys/ioctl.h>
#include <fcntl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTest>

#include <functional>

#include "gui/pty_device.h"
#include "gui/test_main.h"
#include "gui/window_fixture.h"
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

}  // namespace

class SerialLinkTest : public QObject {
    Q_OBJECT

private slots:
    void aRowGoesOutAsOneFrame_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("four bytes") << "20 00 05 00" << QByteArray("$00000614420000500#");
        QTest::newRow("empty row") << "" << QByteArray("$000006140#");
        QTest::newRow("ten bytes keep eight") << "01 02 03 04 05 06 07 08 09 0A"
                                              << QByteArray("$0000061480102030405060708#");
    }

    void aRowGoesOutAsOneFrame()
    {
        QFETCH(QString, row);
        QFETCH(QByteArray, frame);
        PtyDevice device(3);
        WindowFixture f;
        ChooseDirect(f, 2, 0);
        f.Type(C::CommandRow2, row);
        const QString printed = PrintedBy([&] { f.Click(C::SendRow2); });
        QCOMPARE(device.Read(), frame);
        QCOMPARE(printed, QStringLiteral("trying to open port: %1 # 3\n").arg(device.Path()));
        QVERIFY(f.messages.texts.isEmpty());
        QCOMPARE(f.Dlg().m_bSerialOpen, 1);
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
        QCOMPARE(line.c_cflag & CRTSCTS, tcflag_t{CRTSCTS});  // flow control stays as the driver had it
        QCOMPARE(line.c_iflag & IXON, tcflag_t{IXON});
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
        QCOMPARE(f.Dlg().m_bSerialOpen, 0);
        QCOMPARE(f.Dlg().m_pSerial->hPort, -1);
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
        QTest::newRow("no port chosen") << "none";
        QTest::newRow("no such device") << "missing";
        QTest::newRow("held with a lock") << "flock";
        QTest::newRow("held exclusively") << "exclusive";
        QTest::newRow("speed 0") << "speed0";
        QTest::newRow("not a serial device") << "file";
    }

    void aPortThatCannotBeUsedCancelsTheSend()
    {
        QFETCH(QString, why);
        PtyDevice device(4);
        int holder = -1;
        if (why == "missing")
            qputenv("MORVANE_COM4", "/dev/morvane-no-such-port");
        if (why == "file")
            qputenv("MORVANE_COM4", "/dev/null");
        if (why == "flock" || why == "exclusive") {
            holder = open(qPrintable(device.Path()), O_RDWR | O_NOCTTY);
            QVERIFY(why == "flock" ? flock(holder, LOCK_EX) == 0 : ioctl(holder, TIOCEXCL) == 0);
        }
        WindowFixture f;
        ChooseDirect(f, why == "none" ? -1 : 3, 0);
        if (why == "speed0")
            f.Clear(C::SerialBaud);
        const QString printed = PrintedBy([&] { f.Click(C::SendRow2); });
        QCOMPARE(f.messages.texts, QStringList{kCancelled});
        QVERIFY(device.Read().isEmpty());
        QCOMPARE(f.Dlg().m_bSerialOpen, 0);
        QCOMPARE(f.Dlg().m_pSerial->hPort, -1);
        QCOMPARE(printed.count(QStringLiteral("trying to open port")), why == "none" ? 0 : 1);
        if (holder >= 0) {
            ioctl(holder, TIOCNXCL);
            close(holder);
        }

        // The next send tries again from the start.
        if (why == "flock" || why == "exclusive" || why == "speed0") {
            if (why == "speed0")
                f.Choose(C::SerialBaud, 0);
            f.Click(C::SendRow2);
            QCOMPARE(device.Read(), QByteArray("$000006140#"));
        }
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
        QCOMPARE(f.Dlg().m_nProductKind, 1);

        PtyDevice replugged(6);
        ChooseDirect(f, 5, 0);
        f.Click(C::SendRow2);
        QCOMPARE(replugged.Read(), QByteArray("$000006140#"));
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
            f.Dlg().OnSendRow2();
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
