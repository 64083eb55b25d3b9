// Command sets through the real window: a commissioning recorded by hand,
// saved, and applied to several gateways and to a serial port.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTableWidget>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "commandset/command_set_file.h"
#include "gui/pty_device.h"
#include "gui/test_main.h"
#include "gui/udp_peer.h"
#include "gui/window_fixture.h"
#include "log/traffic_log.h"
#include "ui/apply_set_window.h"
#include "ui/traffic_log_window.h"

namespace {

using C = ControlId;

// A gateway at one address of the namespace: what arrives at its port 8000.
class GatewayAt {
public:
    // The namespace has 192.168.0.8 already; other addresses are added.
    explicit GatewayAt(const char* address, bool add = true)
    {
        // The exit code is not looked at. An address that did not come up shows itself when the
        // bind below fails, and that ends the program.
        if (add)
            QProcess::execute(QStringLiteral("ip"), {"addr", "add", QString::fromLatin1(address) + "/32", "dev", "lo"});
        // Non-blocking, because Collect and AnswerEach read until the socket is empty. On a
        // blocking socket their last read would wait for a datagram that never comes.
        m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(8000);
        inet_pton(AF_INET, address, &local.sin_addr);
        if (bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
            qFatal("cannot bind %s:8000", address);
    }
    // Closes the socket but leaves the added address on lo. A notifier that watches the descriptor
    // must be gone before this runs.
    ~GatewayAt() { close(m_fd); }
    int Descriptor() const { return m_fd; }

    // A gateway that answers: each datagram taken goes back to its sender.
    void AnswerEach()
    {
        // The loop ends at -1, when nothing is left to take, while an empty datagram gives 0 and
        // is answered too. recvfrom overwrites size with the sender's address length, so each pass
        // sets it back first.
        char buffer[2048];
        sockaddr_in from{};
        socklen_t size = sizeof from;
        for (ssize_t n; (n = recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size)) >= 0;
             size = sizeof from)
            sendto(m_fd, buffer, static_cast<std::size_t>(n), 0, reinterpret_cast<const sockaddr*>(&from), size);
    }

    // Gives the payloads in order of arrival and takes them off the socket, so a second call sees
    // only what came after the first.
    QList<QByteArray> Collect(int milliseconds = 150)
    {
        // The wait runs the event loop, so the windows can go on sending meanwhile. A plain sleep
        // would hold up the sends being waited for.
        QTest::qWait(milliseconds);
        QList<QByteArray> payloads;
        char buffer[2048];
        for (ssize_t n; (n = recv(m_fd, buffer, sizeof buffer, 0)) >= 0;)
            payloads << QByteArray(buffer, static_cast<int>(n));
        return payloads;
    }

private:
    int m_fd = -1;
};

// The commissioning of a field device as a user makes it: mode and speed,
// a configuration record, the send protocol; every row sent in turn.
void Commission(WindowFixture& f)
{
    // The caller must have chosen the route already, and the port if it is a cable, since nothing
    // here sets them. The typed 1000 is 0x03E8, found again as the last two bytes of the step 10
    // 40 03 E8 in the saved set.
    f.Choose(C::Model, 2);
    f.Choose(C::ChannelBaud, 5);
    f.Choose(C::Mode, 3);  // 응답모드
    f.Choose(C::ConfigCategory, 4);
    f.Type(C::ConfigValue, "1000");
    f.Choose(C::Packing, 0);
    f.Type(C::ProtocolText, "HELLO");
    f.Click(C::SendProtocolButton);
    for (C send : {C::SendRow1, C::SendRow2, C::SendRow3})
        f.Click(send);
}

// Run() may still be null, so it is tested before Done(). The event loop runs during the wait,
// which the sends and answers depend on, and false means that the time ran out.
bool WaitDone(ApplySetWindow& window)
{
    // A bound, not a measure: the run waits 3.5 s after its last gateway for their answers.
    return QTest::qWaitFor([&] { return window.Run() != nullptr && window.Run()->Done(); }, 20000);
}

// The result's column depends on the list: the list's own columns come first. With only a target
// the result is in column 1, with a second list column it is in column 2. A cell without an item
// reads as empty text, so a comparison fails instead of crashing.
QString Cell(ApplySetWindow& window, int row, int column)
{
    const QTableWidgetItem* item = window.Table().item(row, column);
    return item != nullptr ? item->text() : QString();
}

// Replaces whatever the file held. The QFile closes on return, so the text is on disk before a
// window reads it. A failed QVERIFY leaves only this helper; the calling test runs on, marked as
// failed.
void WriteFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

}  // namespace

class CommandSetTest : public QObject {
    Q_OBJECT

private slots:
    void aRecordedCommissioningGoesToEveryGatewayOfAList()
    {
        QTemporaryDir dir;
        GatewayAt byHand("192.168.0.8", false);
        GatewayAt second("192.168.0.9");
        GatewayAt third("192.168.0.10");
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Choose(C::Route, 0);
        // The saved set holds what was sent since the mark, so it must be set before the first
        // command.
        f.Window().TrafficLog().SetMark();  // 세트 기록 시작
        Commission(f);
        // Taken before the set is applied, as the yardstick for what the other gateways must
        // receive.
        const QList<QByteArray> sentByHand = byHand.Collect();
        QCOMPARE(sentByHand.size(), 3);

        const QString setPath = dir.filePath("commissioning.toml");
        QVERIFY(f.Window().SaveRecordedSet(setPath));
        QFile setFile(setPath);
        QVERIFY(setFile.open(QIODevice::ReadOnly));
        // The file is read back with the program's own reader, which shows that what was saved is
        // a valid set of three steps.
        const CommandSetRead read = ReadCommandSet(setFile.readAll().toStdString(), "commissioning.toml");
        QVERIFY2(read.set.has_value(), read.error.c_str());
        QCOMPARE(read.set->steps.size(), std::size_t{3});
        QCOMPARE(int(read.set->steps[0].route), int(CommandRoute::Envelope));

        // The third gateway is on no network of this machine: it fails, and the others are sent all the same.
        const QString listPath = dir.filePath("devices.csv");
        WriteFile(listPath, "target\n192.168.0.9\n10.99.0.1\n192.168.0.10\n");
        ApplySetWindow& apply = f.Window().ShowApplySet();
        apply.SetSetPath(setPath);
        apply.SetListPath(listPath);
        QVERIFY(apply.Start());
        QVERIFY(WaitDone(apply));
        // Both gateways must get the same payloads in the same order as the one commissioned by
        // hand, although a target between them fails.
        QCOMPARE(second.Collect(), sentByHand);
        QCOMPARE(third.Collect(), sentByHand);
        QCOMPARE(Cell(apply, 0, 1), QString::fromUtf8("보냄"));
        QCOMPARE(Cell(apply, 0, 3), QString::fromUtf8("응답 없음"));  // these peers take and never answer
        QCOMPARE(Cell(apply, 1, 1), QString::fromUtf8("실패"));
        QVERIFY(Cell(apply, 1, 3).contains("unreachable"));
        QCOMPARE(Cell(apply, 2, 1), QString::fromUtf8("보냄"));

        const QString reportPath = dir.filePath("report.csv");
        QVERIFY(apply.SaveReport(reportPath));
        QFile report(reportPath);
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = report.readAll().split('\n');
        // The report ends its lines with a carriage return and a newline. Splitting at the newline
        // leaves the carriage return in place.
        QCOMPARE(lines.value(0), QByteArray("target,result,evidence,time,reason\r"));
        QVERIFY(lines.value(1).startsWith("192.168.0.9,sent,silent,"));
        // The evidence is none because the send itself failed on this machine, so nothing came
        // back from the network to judge by.
        QVERIFY(lines.value(2).startsWith("10.99.0.1,failed,none,"));
        QVERIFY(lines.value(2).contains("Network is unreachable"));
        QVERIFY(lines.value(3).startsWith("192.168.0.10,sent,silent,"));
        // Every datagram of the application is in the traffic log, the failure too.
        const auto events = f.Window().TrafficLog().Snapshot();
        // Three datagrams by hand and three to each of the two gateways that can be reached. The
        // failed target adds one event, not three: its remaining steps are not tried.
        QCOMPARE(std::count_if(events.begin(), events.end(),
                               [](const TrafficEvent& e) { return e.kind == TrafficKind::Sent; }),
                 3 + 3 + 3);
        QCOMPARE(std::count_if(events.begin(), events.end(),
                               [](const TrafficEvent& e) { return e.kind == TrafficKind::Failed; }),
                 1);
    }

    void eachGatewaysCellsSayWhatCameBackFromIt()
    {
        // Four gateways: one answers each datagram, one takes them and says
        // nothing, one address has nothing on port 8000 (the system answers
        // with ICMP port unreachable), and one is on a network where nobody
        // answers address resolution (a veth whose far end has no address;
        // its probes a tenth of a second apart, so that it fails at once).
        QTemporaryDir dir;
        GatewayAt answering("192.168.0.11");
        GatewayAt silent("192.168.0.12");
        QProcess::execute(QStringLiteral("ip"), {"addr", "add", "192.168.0.13/32", "dev", "lo"});
        // The pair must exist before either end can get an address or be set up, so the order
        // counts, and each command has to succeed.
        for (const QStringList& command :
             {QStringList{"link", "add", "mv0", "type", "veth", "peer", "name", "mv1"},
              QStringList{"addr", "add", "10.77.0.1/24", "dev", "mv0"}, QStringList{"link", "set", "mv0", "up"},
              QStringList{"link", "set", "mv1", "up"}})
            QCOMPARE(QProcess::execute(QStringLiteral("ip"), command), 0);
        // This setting appears only once mv0 exists. At 100 ms between probes, address resolution
        // gives up well inside the time the run waits for answers.
        QFile probes(QStringLiteral("/proc/sys/net/ipv4/neigh/mv0/retrans_time_ms"));
        QVERIFY(probes.open(QIODevice::WriteOnly));
        probes.write("100\n");
        probes.close();
        // The answering peer lives in the same thread as the windows, so its replies are sent from
        // the event loop while WaitDone waits. Declared after the gateway, the notifier is
        // destroyed before the socket closes.
        QSocketNotifier answers(answering.Descriptor(), QSocketNotifier::Read);
        connect(&answers, &QSocketNotifier::activated, [&answering] { answering.AnswerEach(); });

        WindowFixture f;
        const QString setPath = dir.filePath("rate.toml");
        WriteFile(setPath, "format = \"morvane-command-set\"\nversion = 1\n[[step]]\nroute = \"gateway\"\n"
                           "bytes = \"FC 02 06\"\n");
        const QString listPath = dir.filePath("line.csv");
        WriteFile(listPath, "target\n192.168.0.11\n192.168.0.12\n192.168.0.13\n10.77.0.2\n");
        ApplySetWindow& apply = f.Window().ShowApplySet();
        apply.SetSetPath(setPath);
        apply.SetListPath(listPath);
        QVERIFY(apply.Start());
        QVERIFY(WaitDone(apply));
        QCOMPARE(Cell(apply, 0, 1), QString::fromUtf8("보냄"));
        QCOMPARE(Cell(apply, 0, 3), QString::fromUtf8("응답"));
        QCOMPARE(Cell(apply, 1, 1), QString::fromUtf8("보냄"));
        QCOMPARE(Cell(apply, 1, 3), QString::fromUtf8("응답 없음"));
        // Sending to a closed UDP port succeeds at first, and the ICMP message comes back later.
        // The row must therefore turn to failed after its datagram has left.
        QCOMPARE(Cell(apply, 2, 1), QString::fromUtf8("실패"));
        QVERIFY2(Cell(apply, 2, 3).contains("ICMP port unreachable"), qPrintable(Cell(apply, 2, 3)));
        QCOMPARE(Cell(apply, 3, 1), QString::fromUtf8("실패"));
        QVERIFY2(Cell(apply, 3, 3).contains("could not be reached"), qPrintable(Cell(apply, 3, 3)));

        const QString reportPath = dir.filePath("report.csv");
        QVERIFY(apply.SaveReport(reportPath));
        QFile report(reportPath);
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = report.readAll().split('\n');
        QVERIFY(lines.value(1).startsWith("192.168.0.11,sent,answered,"));
        QVERIFY(lines.value(2).startsWith("192.168.0.12,sent,silent,"));
        // Here the network reported the failure, so the evidence is unreachable for both the
        // closed port and the host that does not resolve.
        QVERIFY(lines.value(3).startsWith("192.168.0.13,failed,unreachable,"));
        QVERIFY(lines.value(4).startsWith("10.77.0.2,failed,unreachable,"));

        // The same gateway from the main window's row: its failure is a line of the log.
        apply.close();
        f.Click(C::GatewayButton);
        f.Click(C::CanSetButton);
        f.Clear(C::TargetAddr);
        f.Type(C::TargetAddr, "10.77.0.2");
        // The run above has already logged failures. Only events from this position on are
        // searched, or an old failure would satisfy the check at once.
        const std::size_t before = f.Window().TrafficLog().Size();
        f.Click(C::SendRow1);
        const auto failed = [&] {
            const auto events = f.Window().TrafficLog().Snapshot();
            return std::any_of(events.begin() + static_cast<std::ptrdiff_t>(before), events.end(),
                               [](const TrafficEvent& e) { return e.kind == TrafficKind::Failed; });
        };
        // The failure is known only after address resolution gives up, so the log is polled for
        // it. It must appear there without any message box, as the next check says.
        QTRY_VERIFY_WITH_TIMEOUT(failed(), 5000);
        QVERIFY(f.messages.texts.isEmpty());
        // Deleting one end of a veth pair removes the other as well.
        QProcess::execute(QStringLiteral("ip"), {"link", "del", "mv0"});
    }

    void aSetRecordedOnACableGoesToAnotherPortWithItsOwnValue()
    {
        QTemporaryDir dir;
        PtyDevice byHand(3);
        SocatPort other(4);
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Choose(C::Route, 1);
        // List indexes count from 0, so 2 is COM3, the port of the device above.
        f.Choose(C::SerialPortList, 2);
        f.Choose(C::SerialBaud, 5);
        f.Window().TrafficLog().SetMark();
        Commission(f);
        const QByteArray sentByHand = byHand.Read();
        // On the cable the identifier 614 is written with eight digits after the dollar sign.
        QVERIFY(sentByHand.startsWith("$00000614"));

        // The period left open: the list gives it per device.
        const QString setPath = dir.filePath("cable.toml");
        QVERIFY(f.Window().SaveRecordedSet(setPath));
        QFile setFile(setPath);
        QVERIFY(setFile.open(QIODevice::ReadWrite));
        QByteArray text = setFile.readAll();
        // Adds a line below the bytes of the period's step, naming the list column that fills it.
        // The 03 E8 recorded there is 1000.
        text.replace("bytes = \"10 40 03 E8\"", "bytes = \"10 40 03 E8\"\nopen = { period = \"period\" }");
        // readAll left the position at the end. Emptying the file moves it back to the start, so
        // the edited text replaces the old one instead of following it.
        setFile.resize(0);
        setFile.write(text);
        setFile.close();
        const QString listPath = dir.filePath("ports.csv");
        WriteFile(listPath, "port,period\nCOM4,1000\n");
        ApplySetWindow& apply = f.Window().ShowApplySet();
        apply.SetSetPath(setPath);
        apply.SetListPath(listPath);
        apply.SetSerialSpeed(115200);
        QVERIFY(apply.Start());
        QVERIFY(WaitDone(apply));
        QCOMPARE(Cell(apply, 0, 2), QString::fromUtf8("보냄"));
        // The list gives the same 1000 that was typed by hand, so the filled-in set must produce
        // the very same bytes on the other port.
        QCOMPARE(other.Read(), sentByHand);

        // A value the setting does not take sends nothing and says where it is.
        WriteFile(listPath, "port,period\nCOM4,70000\n");
        QVERIFY(!apply.Start());
        QVERIFY(f.messages.texts.last().contains("ports.csv:2"));
        QVERIFY(f.messages.texts.last().contains("70000"));
        QCOMPARE(other.Read(), QByteArray());
    }

    void devicesSharingTheFactoryAddressWaitForTheNextOne()
    {
        QTemporaryDir dir;
        GatewayAt factory("192.168.0.8", false);
        WindowFixture f;
        const QString setPath = dir.filePath("address.toml");
        WriteFile(setPath, "format = \"morvane-command-set\"\nversion = 1\n[[step]]\nroute = \"gateway\"\n"
                           "bytes = \"FC 01 C0 A8 00 0A\"\nopen = { address = \"new address\" }\n");
        const QString listPath = dir.filePath("line.csv");
        // All three rows have the same target, since the devices share an address until each gets
        // its new one. Sent in one go, the commands could not be told apart by device.
        WriteFile(listPath, "target,new address\n192.168.0.8,192.168.0.21\n192.168.0.8,192.168.0.22\n"
                            "192.168.0.8,192.168.0.23\n");
        ApplySetWindow& apply = f.Window().ShowApplySet();
        apply.SetSetPath(setPath);
        apply.SetListPath(listPath);
        // Start now only gets the run ready, and each call of NextDevice lets one row go.
        apply.SetOneAtATime(true);
        QVERIFY(apply.Start());
        QTest::qWait(50);
        QCOMPARE(factory.Collect(), QList<QByteArray>{});  // nothing before the first device is plugged in
        apply.NextDevice();
        QCOMPARE(factory.Collect(), QList<QByteArray>{Hex("FC 01 C0 A8 00 15")});
        apply.NextDevice();
        QCOMPARE(factory.Collect(), QList<QByteArray>{Hex("FC 01 C0 A8 00 16")});
        apply.Cancel();
        QVERIFY(WaitDone(apply));
        // The first two rows were already sent. Only the row still waiting is marked as cancelled,
        // and nothing goes out for it.
        QCOMPARE(Cell(apply, 2, 2), QString::fromUtf8("취소"));
        QCOMPARE(factory.Collect(), QList<QByteArray>{});
    }

    void noSaveLandsOnAFileTheWindowsReadAndADeepSetIsRefused()
    {
        QTemporaryDir dir;
        GatewayAt gateway("192.168.0.8", false);
        WindowFixture f;
        const QString setPath = dir.filePath("line.toml");
        const QByteArray setText = "format = \"morvane-command-set\"\nversion = 1\n[[step]]\nroute = \"gateway\"\n"
                                   "bytes = \"FC 02 06\"\n";
        WriteFile(setPath, setText);
        const QString listPath = dir.filePath("devices.csv");
        WriteFile(listPath, "target\n192.168.0.8\n");
        // A file that cannot be opened reads as empty, so a file lost to a save fails the
        // comparisons below.
        const auto contents = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        ApplySetWindow& apply = f.Window().ShowApplySet();
        apply.SetSetPath(setPath);
        apply.SetListPath(listPath);
        // Each file dialog answered with a file the windows read.
        apply.SetPathChoosers({}, {}, [&] { return listPath; });
        QVERIFY(apply.Start());
        QVERIFY(WaitDone(apply));
        // One step to one target, and still two datagrams are expected: this command goes out
        // twice.
        QCOMPARE(gateway.Collect().size(), 2);
        // The real button is clicked so that the path takes the same way as one picked in a
        // dialog.
        QTest::mouseClick(ButtonLabelled(apply, "보고서 저장..."), Qt::LeftButton);
        QVERIFY(f.messages.texts.last().contains(QString::fromUtf8("세트 적용이 읽은 장치 목록")));
        QCOMPARE(contents(listPath), QByteArray("target\n192.168.0.8\n"));

        TrafficLogWindow& log = f.Window().ShowTrafficLog();
        log.SetSavePathChooser([&] { return setPath; });
        // Another spelling of the list's path. The refusal must come from its being the same file,
        // not from the same text.
        log.SetRecordPathChooser([&] { return dir.filePath("sub/../devices.csv"); });
        // The directory has to exist, or the path through sub would not lead to the list on disk.
        QDir(dir.path()).mkdir("sub");
        const int said = f.messages.texts.size();
        QTest::mouseClick(ButtonLabelled(log, "저장"), Qt::LeftButton);
        QTest::mouseClick(ButtonLabelled(log, "디스크에 기록"), Qt::LeftButton);
        QVERIFY(!log.Recording());
        QVERIFY(!f.Window().SaveRecordedSet(setPath));
        // Three attempts, the log's save, its recording and the set's save, give one message each
        // and no more.
        QCOMPARE(f.messages.texts.size(), said + 3);
        for (int i = said; i < said + 3; ++i)
            QVERIFY(f.messages.texts[i].contains(QString::fromUtf8("세트 적용이 읽은")));
        QCOMPARE(contents(setPath), setText);
        QCOMPARE(contents(listPath), QByteArray("target\n192.168.0.8\n"));

        // A set whose key has a quarter of a million parts: a message, and the windows go on.
        const QString deepPath = dir.filePath("deep.toml");
        // The key stands on the third line, after format and version, which is why the message
        // must point to deep.toml:3.
        WriteFile(deepPath, "format = \"morvane-command-set\"\nversion = 1\n" + QByteArray("a.").repeated(250000) +
                                "a = 1\n");
        // Compared after the refused start, to show that no send was even tried.
        const std::size_t logged = f.Window().TrafficLog().Size();
        apply.SetSetPath(deepPath);
        QVERIFY(!apply.Start());
        QVERIFY(f.messages.texts.last().contains("deep.toml:3:"));
        QVERIFY(apply.isVisible());
        QVERIFY(log.isVisible());
        QCOMPARE(f.Window().TrafficLog().Size(), logged);
        // The main window still reacts to a click and shows the controls of the other page, so the
        // refusal did no harm to it.
        f.Click(C::GatewayButton);
        QVERIFY(f.Shown(C::NewAddr));
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
MORVANE_GUI_TEST_MAIN(CommandSetTest)
#include "command_set_test.moc"
