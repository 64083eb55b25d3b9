// The traffic log "통신 기록": what went out, what came back and what failed,
// with the meaning of each command, watched against a real peer in the
// test's own network namespace and a pseudo-terminal as the serial device.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QHeaderView>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QFile>
#include <QProcess>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTableView>
#include <QSignalSpy>


#include "gui/process_memory.h"
#include "gui/pty_device.h"
#include "gui/test_main.h"
#include "gui/udp_flood.h"
#include "gui/udp_peer.h"
#include "gui/window_fixture.h"
#include "capture/traffic_encoder.h"
#include "log/traffic_format.h"
#include "log/traffic_log.h"
#include "ui/traffic_log_model.h"
#include "ui/traffic_log_window.h"

using C = ControlId;

namespace {

// A saved line's cells, read back as a spreadsheet or a CSV reader reads
// them: split at tabs, a cell in double quotes unquoted.
QStringList TsvCells(const QString& line)
{
    QStringList cells;
    for (const QString& cell : line.split('\t')) {
        if (cell.size() >= 2 && cell.startsWith('"') && cell.endsWith('"'))
            cells << cell.mid(1, cell.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        else
            cells << cell;
    }
    return cells;
}

// The log's lines as saved, split into their columns.
QList<QStringList> Lines(WindowFixture& f)
{
    TrafficLogWindow& window = f.Window().ShowTrafficLog();
    QTest::qWait(1);  // the view takes what came in the same turn
    window.Model().Flush();
    QList<QStringList> lines;
    for (int row = 0; row < window.Model().rowCount(); ++row)
        lines << TsvCells(window.Model().RowLine(row));
    return lines;
}

// A press on a button queued behind whatever the window has to do, as a
// user's click waits behind a repaint.
void PostClick(QWidget* button)
{
    const QPointF centre = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(centre);
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

// Sanitizers slow every step several times over; the bound stays as tight
// as the machine allows.
const int kSlowdown = ResidentSizeShowsGrowth() ? 1 : 3;

// 저장 pressed with the file chosen: true when the save went through.
bool SaveFromTheWindow(TrafficLogWindow& window, const QString& path)
{
    window.SetSavePathChooser([path] { return path; });
    QSignalSpy saved(&window, &TrafficLogWindow::Saved);
    ButtonLabelled(window, "저장")->click();
    return saved.wait(30000) && saved[0][0].toBool();
}

// A whole file of the log's events now, in the format, as 저장 writes it.
QByteArray Encoded(const TrafficLogStore& log, TrafficFileFormat format)
{
    QByteArray bytes;
    EncodeTrafficFile(log.Snapshot(), format, [&](std::string_view piece) {
        bytes.append(piece.data(), static_cast<qsizetype>(piece.size()));
        return true;
    });
    return bytes;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What tshark shows of a capture, a line a packet; `complaints` gets what
// it says on standard error beyond its word on running as root.
QStringList Tshark(const QString& path, const QStringList& fields, QString& complaints)
{
    // Run so that only tshark's own dissectors read it, not one a package
    // installed on this machine.
    QStringList arguments{MORVANE_TSHARK_ALONE, "-r", path, "-T", "fields", "-E", "separator=/t"};
    for (const QString& field : fields)
        arguments << "-e" << field;
    QProcess tshark;
    tshark.start("sh", arguments);
    tshark.waitForFinished(60000);
    for (const QString& line : QString::fromUtf8(tshark.readAllStandardError()).split('\n', Qt::SkipEmptyParts))
        if (!line.startsWith("Running as user"))
            complaints += line;
    return QString::fromUtf8(tshark.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// How many of the log's events are datagrams that arrived.
int ArrivalsInTheLog(const TrafficLogStore& log)
{
    int arrivals = 0;
    for (std::size_t i = 0; i < log.Size(); ++i)
        arrivals += IsArrival(log.At(i)) ? 1 : 0;
    return arrivals;
}

// Kind, route, peer, length, bytes, meaning: the columns after the time.
QStringList WithoutTime(const QStringList& line) { return line.mid(1, 6); }


}  // namespace

class TrafficLogTest : public QObject {
    Q_OBJECT

private slots:
    void theLogRecordsFromTheStartAndOpensFromTheMenuAndCtrlL()
    {
        UdpPeer gateway;
        WindowFixture f;
        f.Click(C::GatewayButton);
        f.Click(C::LedSetButton);
        f.Click(C::SendRow1);  // before the log window exists
        QCOMPARE(gateway.Collect().size(), 2);

        QTest::keyClick(&f.Form(), Qt::Key_L, Qt::ControlModifier);
        auto* window = f.Form().window()->findChild<TrafficLogWindow*>();
        Q_UNUSED(window);
        TrafficLogWindow& log = f.Window().ShowTrafficLog();
        QTRY_VERIFY(log.isVisible());
        QCOMPARE(log.windowTitle(), QStringLiteral("통신 기록"));
        // 의미, the column people read, is whole at the window's first size.
        log.resize(TrafficLogWindow::kFirstSize);
        QCoreApplication::processEvents();
        const int meaning = static_cast<int>(TrafficColumn::Meaning);
        const QHeaderView* header = log.View().horizontalHeader();
        QVERIFY(header->sectionViewportPosition(meaning) + header->sectionSize(meaning) <=
                log.View().viewport()->width());
        log.hide();
        QAction* item = nullptr;
        for (QAction* action : f.Form().SystemMenu()->actions())
            if (action->text() == QStringLiteral("통신 기록(&L)..."))
                item = action;
        QVERIFY(item != nullptr);
        item->trigger();
        QTRY_VERIFY(log.isVisible());
        QCOMPARE(Lines(f).size(), 2);
        QVERIFY(f.Form().isVisible());
    }

    void sendsAppearWithTheirBytesPeerAndMeaning_data()
    {
        QTest::addColumn<bool>("gateway");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QList<QStringList>>("lines");
        const QStringList can{"송신", "게이트웨이 데이터그램", "192.168.0.8:8000", "3", "FC 02 06", "CAN 설정: 1M"};
        QTest::newRow("a gateway setting, twice") << true << "FC 02 06" << QList<QStringList>{can, can};
        QTest::newRow("a new gateway address, once")
            << true << "FC 01 C0 A8 00 0A "
            << QList<QStringList>{{"송신", "게이트웨이 데이터그램", "192.168.0.8:8000", "6", "FC 01 C0 A8 00 0A",
                                   "IP 설정: 게이트웨이 새 주소 192.168.0.10"}};
        QTest::newRow("a field device through the gateway")
            << false << "20 00 15 00"
            << QList<QStringList>{{"송신", "게이트웨이 경유 CAN 프레임", "192.168.0.8:8000", "9",
                                   "00 00 06 14 04 20 00 15 00",
                                   "CAN 0x614, 4바이트: 직렬통신 설정: Gateway Mode 1, 115200 bps, 개수 0"}};
        // What a command means depends on who receives it.
        QTest::newRow("a gateway's command sent to a field device")
            << false << "FC 02 06"
            << QList<QStringList>{{"송신", "게이트웨이 경유 CAN 프레임", "192.168.0.8:8000", "8", "00 00 06 14 03 FC 02 06",
                                   "CAN 0x614, 3바이트: 알 수 없는 명령"}};
        const QStringList channel{"송신", "게이트웨이 데이터그램", "192.168.0.8:8000", "4", "20 00 15 00", "알 수 없는 명령"};
        QTest::newRow("a field device's command sent to the gateway") << true << "20 00 15 00"
                                                                       << QList<QStringList>{channel, channel};
        QTest::newRow("bytes no window writes")
            << false << "55 AA"
            << QList<QStringList>{{"송신", "게이트웨이 경유 CAN 프레임", "192.168.0.8:8000", "7", "00 00 06 14 02 55 AA",
                                   "CAN 0x614, 2바이트: 알 수 없는 명령"}};
    }

    void sendsAppearWithTheirBytesPeerAndMeaning()
    {
        QFETCH(bool, gateway);
        QFETCH(QString, row);
        QFETCH(QList<QStringList>, lines);
        UdpPeer peer;
        WindowFixture f;
        if (gateway) {
            f.Click(C::GatewayButton);
            f.Form().SetText(C::CommandRow1, row.toStdString());
            f.Click(C::SendRow1);
        } else {
            f.Click(C::FieldDeviceButton);
            f.Choose(C::Route, 0);
            f.Form().SetText(C::CommandRow2, row.toStdString());
            f.Click(C::SendRow2);
        }
        QCOMPARE(peer.Collect().size(), lines.size());
        QList<QStringList> shown;
        for (const QStringList& line : Lines(f))
            shown << WithoutTime(line);
        QCOMPARE(shown, lines);
        // Local time to the millisecond.
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$").match(Lines(f)[0][0]).hasMatch());
    }

    void aReplyAppearsWholeWithItsSource_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {1, 17, 18, 1400})
            QTest::addRow("%d bytes", size) << size;
    }

    void aReplyAppearsWholeWithItsSource()
    {
        QFETCH(int, size);
        UdpPeer gateway;
        WindowFixture f;
        QByteArray reply(size, '\0');
        for (int i = 0; i < size; ++i)
            reply[i] = static_cast<char>(i * 7);
        gateway.SendTo(6500, reply);
        QTRY_COMPARE(Lines(f).size(), 1);
        const QStringList line = Lines(f)[0];
        QCOMPARE(line.mid(1, 4), (QStringList{"수신", "UDP 6500 수신", "127.0.0.1:8000", QString::number(size)}));
        QCOMPARE(line[5], QString::fromLatin1(reply.toHex(' ').toUpper()));
        QCOMPARE(f.Text(C::CommandRow1), QString());  // the window itself does not change
    }

    void aGatewayOffThisNetworkGivesAFailedLineWithTheReason()
    {
        WindowFixture f;
        f.Click(C::GatewayButton);
        f.Click(C::CanSetButton);
        f.Clear(C::TargetAddr);
        f.Type(C::TargetAddr, "198.51.100.1");  // a documentation address, reachable from nowhere here
        f.Click(C::SendRow1);
        const QList<QStringList> lines = Lines(f);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(WithoutTime(lines[0]), (QStringList{"오류", "게이트웨이 데이터그램", "198.51.100.1:8000", "3", "FC 02 06",
                                                     "CAN 설정: 1M"}));
        QCOMPARE(lines[0][7], QStringLiteral("Network is unreachable; the gateway must be on this computer's own "
                                             "network, since datagrams are sent without routing"));
        QVERIFY(f.messages.texts.isEmpty());  // the window itself says nothing, as before
    }

    void aGatewayNobodyIsAtGivesAFailedLineOfItsOwn()
    {
        // Nothing takes datagrams on port 8000 at this address of the test's
        // network: the system answers each with an ICMP port unreachable,
        // which the log shows as it comes, in the system's words.
        WindowFixture f;
        f.Click(C::GatewayButton);
        f.Click(C::CanSetButton);
        f.Clear(C::TargetAddr);
        f.Type(C::TargetAddr, "127.0.0.9");
        f.Click(C::SendRow1);
        const auto failures = [&f] {
            int found = 0;
            for (const QStringList& line : Lines(f))
                found += line.size() > 7 && line[1] == QString::fromUtf8("오류") &&
                         line[7].startsWith("could not be reached: Connection refused (ICMP port unreachable");
            return found;
        };
        QTRY_VERIFY_WITH_TIMEOUT(failures() >= 1, 5000);
        QVERIFY(f.messages.texts.isEmpty());  // the log says it; the window stays quiet
    }

    void refusalsAppearAsRefusedLinesAndNothingGoesOut_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("note");
        QTest::newRow("no route") << "none" << "FC 02 06" << "-"
                                  << "연결방법을 선택해 주시기 바랍니다. (no connection method chosen)";
        QTest::newRow("address command") << "address" << "FC 01 C0 A8 00 00" << "게이트웨이 데이터그램"
                                         << "IP 설정이 잘못되었습니다. (the new address ends in 0)";
        QTest::newRow("over-wide number") << "fault" << "20 00 45 12C" << "게이트웨이 경유 CAN 프레임"
                                          << "fault (a number wider than a byte or a character outside ASCII)";
        QTest::newRow("no port") << "noport" << "20 00 15 00" << "COM0"
                                 << "통신연결이 취소되었습니다. (no port chosen in the list)";
        QTest::newRow("port would not open") << "missing" << "20 00 15 00" << "COM9"
                                             << "통신연결이 취소되었습니다. (no such device)";
    }

    void refusalsAppearAsRefusedLinesAndNothingGoesOut()
    {
        QFETCH(QString, why);
        QFETCH(QString, row);
        QFETCH(QString, route);
        QFETCH(QString, note);
        qputenv("MORVANE_COM9", "/dev/morvane-no-such-port");
        UdpPeer gateway;
        WindowFixture f;
        C send = C::SendRow2;
        C rowField = C::CommandRow2;
        if (why == "none" || why == "address") {
            rowField = C::CommandRow1;
            send = C::SendRow1;
            if (why == "address")
                f.Click(C::GatewayButton);
        } else {
            f.Click(C::FieldDeviceButton);
            f.Choose(C::Route, why == "fault" ? 0 : 1);
            if (why == "missing")
                f.Choose(C::SerialPortList, 8);
        }
        f.Form().SetText(rowField, row.toStdString());
        f.Click(send);
        QCOMPARE(f.messages.texts.size(), 1);
        QVERIFY(gateway.Collect().isEmpty());
        const QList<QStringList> lines = Lines(f);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0][1], QStringLiteral("거부"));
        QCOMPARE(lines[0][2], route);
        QCOMPARE(lines[0][5], row);
        QCOMPARE(lines[0][7], note);
    }

    void framesToAndBytesFromTheSerialDeviceAppear()
    {
        PtyDevice device(3);
        device.Write("stale");  // sent before the port was opened: no part of this session
        device.Read(20);         // the pty's own echo of it, while nobody had set the line up
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Choose(C::Route, 1);
        f.Choose(C::SerialPortList, 2);
        f.Choose(C::SerialBaud, 0);
        f.Form().SetText(C::CommandRow2, "20 00 15 00");
        f.Click(C::SendRow2);
        QCOMPARE(device.Read(), QByteArray("$00000614420001500#"));
        device.Write(QByteArray("OK\r\n\x13", 5));
        QTRY_COMPARE(Lines(f).size(), 2);
        const QString peer = QStringLiteral("COM3 (%1)").arg(device.Path());
        const QList<QStringList> lines = Lines(f);
        QCOMPARE(WithoutTime(lines[0]), (QStringList{"송신", "COM3", peer, "19", "$00000614420001500#",
                                                     "CAN 0x614, 4바이트: 직렬통신 설정: Gateway Mode 1, 115200 bps, 개수 0"}));
        QCOMPARE(WithoutTime(lines[1]),
                 (QStringList{"수신", "COM3", peer, "5", "4F 4B 0D 0A 13", "장치가 보냄: \"OK<0D><0A><13>\""}));

        // Reading what the device says changes nothing of what goes out.
        f.Click(C::SendRow2);
        QCOMPARE(device.Read(), QByteArray("$00000614420001500#"));
    }

    void saveWritesExactlyTheLinesShownAndCopyTakesTheSelection()
    {
        UdpPeer gateway;
        WindowFixture f;
        f.Click(C::GatewayButton);
        f.Click(C::CanSetButton);
        f.Click(C::SendRow1);
        gateway.SendTo(6500, "\x01\x02");
        QTRY_COMPARE(Lines(f).size(), 3);
        TrafficLogWindow& window = f.Window().ShowTrafficLog();
        QTemporaryDir folder;
        const QString path = folder.filePath("log.tsv");
        QVERIFY(SaveFromTheWindow(window, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList expected{QStringLiteral("시각\t종류\t경로\t상대\t길이\t바이트\t의미\t비고")};
        for (int row = 0; row < window.Model().rowCount(); ++row)
            expected << window.Model().RowLine(row);
        QCOMPARE(QString::fromUtf8(file.readAll()), expected.join('\n') + '\n');
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"log.tsv"});

        // Copy takes the selected lines as saved.
        window.View().selectionModel()->select(window.Model().index(2, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(window.SelectedLines(), expected[3] + '\n');

        // Clearing empties the log and the view.
        ButtonLabelled(window, "지우기")->click();
        QCOMPARE(Lines(f).size(), 0);
    }

    // A full log stores each new event in the oldest one's place: nothing of
    // the old event (its note, device, longer bytes) may show through.
    void anEventTakingAnOldOnesPlaceShowsOnlyItself()
    {
        TrafficLogStore log(1);
        const std::vector<std::uint8_t> longer(1400, 0xAB);
        log.Record(TrafficReport{.kind = TrafficKind::Failed, .route = CommandRoute::Serial, .com = 3,
                                 .device = "/dev/serial/by-id/usb-Example_Adapter_0001-if00-port0",
                                 .bytes = longer, .written = 700, .note = "write timed out after 50 ms"});
        const std::uint8_t command[] = {0xFC, 0x02, 0x06};
        log.Record(TrafficReport{.route = CommandRoute::Gateway, .address = 0xC0A80008, .port = 8000,
                                 .bytes = command});
        const TrafficEvent& kept = log.At(0);
        QCOMPARE(log.Size(), std::size_t{1});
        QCOMPARE(kept.kind, TrafficKind::Sent);
        QCOMPARE(kept.bytes, std::vector<std::uint8_t>(std::begin(command), std::end(command)));
        QCOMPARE(kept.peer.com, 0);
        QVERIFY(kept.peer.device.empty());
        QVERIFY(kept.note.empty());
        QCOMPARE(kept.written, std::size_t{0});
        QCOMPARE(log.Dropped(), std::uint64_t{1});
        QCOMPARE(kept.length, sizeof command);  // the old payload's length does not show through either
    }

    // The store's own test keeps the newest 100,000 of a flood in order
    // (tests/core); how fast the window reads one is a benchmark
    // (bench/traffic_log_bench). Here: what the open window shows of it.
    void aFloodWithTheLogOpenIsShownInOrderWithTheNewestInSight()
    {
        WindowFixture f;
        TrafficLogWindow& window = f.Window().ShowTrafficLog();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        constexpr int kDatagrams = 5000;
        UdpFlood flood(kDatagrams, static_cast<int>(f.Dlg().Sender().ArrivalsHandle()));
        QTRY_VERIFY_WITH_TIMEOUT(flood.Done(), 60000);
        const TrafficLogStore& log = f.Window().TrafficLog();
        QTRY_VERIFY_WITH_TIMEOUT(log.Size() >= static_cast<std::size_t>(kDatagrams), 10000);
        int previous = -1;
        for (std::size_t i = 0; i < log.Size(); ++i) {
            if (log.At(i).bytes.size() < sizeof previous)
                continue;  // too short to say its place
            int index = 0;
            std::memcpy(&index, log.At(i).bytes.data(), sizeof index);
            QVERIFY(index > previous);
            previous = index;
        }
        QCOMPARE(previous, kDatagrams - 1);
        window.Model().Flush();
        QCOMPARE(window.Model().rowCount(), static_cast<int>(log.Size()));
        QVERIFY(window.FollowsNewest());
        const QModelIndex newest = window.Model().index(window.Model().rowCount() - 1, 0);
        QTRY_VERIFY(window.View().viewport()->rect().contains(window.View().visualRect(newest)));  // in sight
    }

    // Any sender on the network may send the largest datagrams as fast as it
    // likes. The log keeps its bytes within its bound and says what it cut,
    // the window answers a press within 200 ms with the log open, what the
    // system dropped unread is counted, and clearing gives the memory back.
    void theLargestDatagramsKeepTheLogWithinItsBoundAndTheWindowQuick()
    {
        UdpPeer gateway;
        WindowFixture f;
        f.Click(C::GatewayButton);
        f.Click(C::CanSetButton);
        TrafficLogWindow& window = f.Window().ShowTrafficLog();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const TrafficLogStore& log = f.Window().TrafficLog();
        const long before = ResidentKilobytes();
        constexpr int kDatagrams = 3000;
        qint64 slowest = 0;
        int presses = 0;
        {
            UdpFlood flood(kDatagrams, -1, UdpFlood::kLargestDatagram, 1500);
            while (!flood.Done()) {
                PostClick(f.Control(C::SendRow1));
                const qint64 took = gateway.MillisecondsToFirst(5000);
                QVERIFY(took >= 0);
                slowest = std::max(slowest, took);
                ++presses;
                gateway.Collect(60);  // the second copy, and the flood has the window meanwhile
            }
        }
        QTest::qWait(300);
        QVERIFY2(slowest < 200 * kSlowdown, qPrintable(QStringLiteral("slowest press to peer: %1 ms").arg(slowest)));
        QVERIFY(presses > 5);

        // Every datagram is either in the log or counted as dropped unread,
        // once the window has read what the system still holds.
        QTRY_COMPARE_WITH_TIMEOUT(ArrivalsInTheLog(log) + static_cast<int>(log.ArrivalsDroppedUnread()), kDatagrams,
                                  10000);
        for (std::size_t i = 0; i < log.Size(); ++i) {
            const TrafficEvent& event = log.At(i);
            if (!IsArrival(event))
                continue;
            QCOMPARE(event.length, std::size_t{UdpFlood::kLargestDatagram});
            QVERIFY(event.bytes.size() == event.length || event.bytes.size() == TrafficLogStore::kCutKeeps);
        }
        QVERIFY(log.KeptBytes() <= TrafficLogStore::kByteBudget);
        QVERIFY(log.Cut() > 0);
        QCOMPARE(log.Dropped(), std::uint64_t{0});  // cut, never lost
        QVERIFY(log.At(log.Size() - 2).bytes.size() == log.At(log.Size() - 2).length);  // the newest whole

        // The window says what was cut; a cell shows the first bytes and the length.
        window.Model().Flush();
        QVERIFY2(window.Counts().text().contains(QStringLiteral("메모리 한도로 바이트를 줄인 기록 %1건").arg(log.Cut())),
                 qPrintable(window.Counts().text()));
        int firstArrival = 0;
        while (!IsArrival(log.At(static_cast<std::size_t>(firstArrival))))
            ++firstArrival;
        const QModelIndex bytesCell = window.Model().index(firstArrival, static_cast<int>(TrafficColumn::Bytes));
        QVERIFY(bytesCell.data().toString().endsWith(QStringLiteral(" … (65507바이트)")));
        QVERIFY(bytesCell.data().toString().size() < 200);
        QCOMPARE(window.Model().index(firstArrival, static_cast<int>(TrafficColumn::Length)).data().toString(),
                 QStringLiteral("65507 (앞 512바이트만 보관)"));

        // The detail view holds every byte kept.
        QWidget* detail = window.ShowDetail(static_cast<int>(log.Size()) - 2);
        QVERIFY(detail != nullptr);
        const QString dump = static_cast<QPlainTextEdit*>(detail)->toPlainText();
        QVERIFY(dump.contains(QStringLiteral("00FFD0  5A 5A 5A")));
        detail->close();

        if (ResidentSizeShowsGrowth()) {
            const long grown = ResidentKilobytes() - before;
            QVERIFY2(grown < 64 * 1024 + 48 * 1024, qPrintable(QStringLiteral("grew %1 kB").arg(grown)));
            ButtonLabelled(window, "지우기")->click();
            QTest::qWait(50);
            const long left = ResidentKilobytes() - before;
            QVERIFY2(left < 24 * 1024, qPrintable(QStringLiteral("%1 kB kept after clearing").arg(left)));
        }
    }

    // A burst the system cannot hold while the window is busy, and nothing
    // after it: what was dropped at its end is counted all the same.
    void aBurstsDropsAreCountedWithoutALaterArrival()
    {
        UdpPeer sender(8001);
        WindowFixture f;
        const TrafficLogStore& log = f.Window().TrafficLog();
        constexpr int kDatagrams = 300;  // 19 MB: more than any receive buffer the system grants
        const QByteArray largest(UdpFlood::kLargestDatagram, '\x5A');
        for (int i = 0; i < kDatagrams; ++i)
            sender.SendTo(6500, largest);  // the window does not read meanwhile
        QTRY_COMPARE(ArrivalsInTheLog(log) + static_cast<int>(log.ArrivalsDroppedUnread()), kDatagrams);
        QVERIFY(log.ArrivalsDroppedUnread() > 0);
        TrafficLogWindow& window = f.Window().ShowTrafficLog();
        window.Model().Flush();
        QVERIFY2(window.Counts().text().contains(QStringLiteral("수신 버퍼가 넘쳐 읽지 못한 데이터그램 %1건")
                                                      .arg(log.ArrivalsDroppedUnread())),
                 qPrintable(window.Counts().text()));
    }

    // A full log takes a while to save: the arrivals meanwhile are all read.
    void arrivalsDuringASaveAreAllRead()
    {
        WindowFixture f;
        TrafficLogStore& log = f.Window().TrafficLog();
        const std::uint8_t command[] = {0xFC, 0x02, 0x06};
        for (std::size_t i = 0; i < TrafficLogStore::kCapacity; ++i)
            log.Record(TrafficReport{.route = CommandRoute::Gateway, .address = 0xC0A80008, .port = 8000,
                                     .bytes = command, .note = "a note long enough to make the line a real one"});
        TrafficLogWindow& window = f.Window().ShowTrafficLog();
        QTemporaryDir folder;
        const QString path = folder.filePath("log.tsv");
        window.SetSavePathChooser([&] { return path; });
        QSignalSpy saved(&window, &TrafficLogWindow::Saved);
        constexpr int kDatagrams = 2000;
        {
            UdpFlood flood(kDatagrams, -1, 100, 500);
            QTest::qWait(500);
            ButtonLabelled(window, "저장")->click();
            QVERIFY(window.Saving());
            while (!flood.Done())
                QTest::qWait(20);
        }
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, 30000);
        QCOMPARE(saved[0][0].toBool(), true);
        QTest::qWait(200);
        QCOMPARE(log.ArrivalsDroppedUnread(), std::uint64_t{0});
        int previous = -1;
        for (std::size_t i = log.Size() - kDatagrams; i < log.Size(); ++i) {
            int index = 0;
            std::memcpy(&index, log.At(i).bytes.data(), sizeof index);
            QCOMPARE(index, previous + 1);
            previous = index;
        }
        QCOMPARE(previous, kDatagrams - 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count('\n'), qsizetype{TrafficLogStore::kCapacity} + 1);
    }

    // Whatever a row, a host name or a device name holds, the saved file
    // keeps one event a line with the same columns, and no cell is a formula.
    void savedCellsCannotBreakTheFileOrRunAsFormulas()
    {
        qputenv("MORVANE_COM9", "/dev/morvane\x1b[31m\x0b\x1c-no-such-port");
        WindowFixture f;
        f.Form().SetText(C::CommandRow1, "=HYPERLINK(\"http://x.test\",\"y\")");
        f.Click(C::SendRow1);  // no route chosen: refused, the row's text logged
        f.Form().SetText(C::CommandRow1, "\"20 00\"\t\"x\"\r\n+1");
        f.Click(C::SendRow1);
        f.Click(C::FieldDeviceButton);
        f.Choose(C::Route, 1);
        f.Choose(C::SerialPortList, 8);
        f.Form().SetText(C::CommandRow2, "@SUM(1)");
        f.Click(C::SendRow2);  // the port will not open: refused, naming the device
        f.Click(C::GatewayButton);
        f.Click(C::CanSetButton);
        f.Form().SetText(C::TargetAddr, "=1+cmd|A1");
        f.Click(C::SendRow1);
        QTRY_COMPARE(Lines(f).size(), 4);
        TrafficLogWindow& window = f.Window().ShowTrafficLog();
        QTemporaryDir folder;
        const QString path = folder.filePath("log.tsv");
        QVERIFY(SaveFromTheWindow(window, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 6);  // header, four events, nothing after the last line end
        QVERIFY(lines.last().isEmpty());
        for (const QByteArray& line : lines.mid(0, 5)) {
            for (char c : line)
                QVERIFY2(c == '\t' || static_cast<unsigned char>(c) >= 0x20, line.constData());
            const QStringList cells = TsvCells(QString::fromUtf8(line));
            QCOMPARE(cells.size(), kTrafficColumnCount);
            for (const QString& cell : cells)
                QVERIFY2(cell.isEmpty() || cell == "-" || !QStringLiteral("=+-@").contains(cell.left(1)), qPrintable(cell));
        }
        const QStringList first = TsvCells(QString::fromUtf8(lines[1]));
        QCOMPARE(first[5], QStringLiteral("'=HYPERLINK(\"http://x.test\",\"y\")"));
        QCOMPARE(TsvCells(QString::fromUtf8(lines[2]))[5], QStringLiteral("\"20 00\"\\t\"x\"\\r\\n+1"));
        QCOMPARE(TsvCells(QString::fromUtf8(lines[3]))[3],
                 QStringLiteral("COM9 (/dev/morvane\\e[31m\\x0B\\x1C-no-such-port)"));
        QCOMPARE(TsvCells(QString::fromUtf8(lines[3]))[5], QStringLiteral("'@SUM(1)"));
        QCOMPARE(TsvCells(QString::fromUtf8(lines[4]))[3], QStringLiteral("'=1+cmd|A1"));
        qunsetenv("MORVANE_COM9");
    }

    // 디스크에 기록: each event on disk as it happens, a real capture of both
    // ends of each datagram; 저장 writes the type the chosen name ends in.
    void recordingToDiskAndSavingByTypeWriteWhatToolsRead()
    {
        QTemporaryDir folder;
        UdpPeer gateway;
        WindowFixture f;
        TrafficLogWindow& window = f.Window().ShowTrafficLog();
        const QString recording = folder.filePath("기록.pcapng");
        f.Window().TrafficLog().Record(TrafficReport{.kind = TrafficKind::Sent});  // before: not recorded
        QString why;
        QVERIFY(window.StartRecording(recording, why));
        f.Click(C::GatewayButton);
        f.Click(C::CanSetButton);
        f.Click(C::SendRow1);
        gateway.SendTo(6500, Hex("4F 4B"));
        QTRY_COMPARE(f.Window().TrafficLog().Size(), std::size_t{4});
        QVERIFY(window.Recording());
        QTRY_VERIFY(window.Counts().text().contains(QStringLiteral("디스크에 기록 중: 3건")));
        // On disk already, while the recording goes on.
        QString complaints;
        const QStringList packets =
            Tshark(recording, {"ip.src", "ip.dst", "udp.srcport", "udp.dstport", "data.data"}, complaints);
        QCOMPARE(complaints, QString());
        QCOMPARE(packets, (QStringList{"192.168.0.8\t192.168.0.8\t6500\t8000\tfc0206",
                                       "192.168.0.8\t192.168.0.8\t6500\t8000\tfc0206",
                                       "127.0.0.1\t127.0.0.1\t8000\t6500\t4f4b"}));
        window.StopRecording();
        QVERIFY(!window.Counts().text().contains(QStringLiteral("디스크에 기록")));
        const QByteArray whole = FileBytes(recording);
        f.Click(C::SendRow1);
        QCOMPARE(FileBytes(recording), whole);

        for (const auto& [name, format] : {std::pair{"log.pcapng", TrafficFileFormat::Pcapng},
                                           std::pair{"log.log", TrafficFileFormat::Candump},
                                           std::pair{"log.tsv", TrafficFileFormat::Tsv}}) {
            const QString path = folder.filePath(name);
            QVERIFY(SaveFromTheWindow(window, path));
            QCOMPARE(FileBytes(path), Encoded(f.Window().TrafficLog(), format));
        }
        QCOMPARE(Tshark(folder.filePath("log.pcapng"), {"frame.number"}, complaints).size(), 6);
        QCOMPARE(complaints, QString());
    }

    // A disk that fills up during a recording: it stops, says why once, and
    // the file opens whole up to the last event that fitted.
    void aFullDiskStopsTheRecordingAndKeepsWhatWasWritten()
    {
        QTemporaryDir folder;
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", qPrintable(folder.path()), "tmpfs", 0, "size=64k") != 0)
            QSKIP("a small file system of its own cannot be made here");
        WindowFixture f;
        TrafficLogWindow& window = f.Window().ShowTrafficLog();
        const QString path = folder.filePath("recording.pcapng");
        QString why;
        QVERIFY(window.StartRecording(path, why));
        const std::vector<std::uint8_t> large(3000, 0x41);
        for (int i = 0; i < 40; ++i)
            f.Window().TrafficLog().Record(TrafficReport{.kind = TrafficKind::Received, .route = CommandRoute::Gateway,
                                                         .address = 0x7F000001, .port = 8000,
                                                         .local = {0x7F000001, 6500}, .bytes = large});
        QTRY_COMPARE(f.messages.texts.size(), 1);
        QCOMPARE(f.messages.texts[0], QStringLiteral("디스크에 기록을 멈췄습니다: %1: No space left on device; the "
                                                     "recording stops here, every event before it is kept")
                                          .arg(path));
        QVERIFY(!window.Recording());
        QString complaints;
        const int packets = static_cast<int>(Tshark(path, {"frame.number"}, complaints).size());
        QCOMPARE(complaints, QString());
        QVERIFY2(packets >= 15 && packets < 40, qPrintable(QString::number(packets)));
        QCOMPARE(f.Window().TrafficLog().Size(), std::size_t{40});  // the log in memory has every event still
        umount(qPrintable(folder.path()));
    }

    // A disk that fills up during a save: the reason in the system's words,
    // and the earlier file whole.
    void aFullDiskSaysSoAndKeepsTheEarlierFile()
    {
        QTemporaryDir folder;
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", qPrintable(folder.path()), "tmpfs", 0, "size=64k") != 0)
            QSKIP("a small file system of its own cannot be made here");
        WindowFixture f;
        f.Click(C::GatewayButton);
        f.Click(C::CanSetButton);
        f.Click(C::SendRow1);
        TrafficLogWindow& window = f.Window().ShowTrafficLog();
        const QString path = folder.filePath("log.tsv");
        QVERIFY(SaveFromTheWindow(window, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray earlier = file.readAll();
        file.close();

        const std::vector<std::uint8_t> large(4000, 0x41);
        for (int i = 0; i < 100; ++i)
            f.Window().TrafficLog().Record(TrafficReport{.kind = TrafficKind::Received, .route = CommandRoute::Gateway,
                                                         .address = 0x7F000001, .port = 8000, .bytes = large});
        QVERIFY(!SaveFromTheWindow(window, path));
        QTRY_COMPARE(f.messages.texts.size(), 1);
        QCOMPARE(f.messages.texts[0], QStringLiteral("%1 에 저장하지 못했습니다: %1: No space left on device\n이전 파일은 "
                                                     "그대로 있습니다.").arg(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"log.tsv"});
        umount(qPrintable(folder.path()));
    }
};

MORVANE_GUI_TEST_MAIN(TrafficLogTest)
#include "traffic_log_test.moc"
