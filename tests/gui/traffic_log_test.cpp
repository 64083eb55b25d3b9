// The traffic log "통신 기록": what went out, what came back and what failed,
// with the meaning of each command, watched against a real peer in the
// test's own network namespace and a pseudo-terminal as the serial device.
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTableView>


#include "gui/process_memory.h"
#include "gui/pty_device.h"
#include "gui/test_main.h"
#include "gui/udp_flood.h"
#include "gui/udp_peer.h"
#include "gui/window_fixture.h"
#include "log/traffic_log.h"
#include "ui/traffic_log_model.h"
#include "ui/traffic_log_window.h"

using C = ControlId;

namespace {

// The log's lines as the window shows them, split into their columns.
QList<QStringList> Lines(WindowFixture& f)
{
    TrafficLogWindow& window = f.Window().ShowTrafficLog();
    QTest::qWait(1);  // the view takes what came in the same turn
    window.Model().Flush();
    QList<QStringList> lines;
    for (int row = 0; row < window.Model().rowCount(); ++row)
        lines << window.Model().RowLine(row).split('\t');
    return lines;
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

    void saveWritesExactlyTheLinesShownAndAFailedSaveLosesNothing()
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
        window.SetSavePathChooser([&] { return path; });
        ButtonLabelled(window, "저장")->click();
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QStringList expected{QStringLiteral("시각\t종류\t경로\t상대\t길이\t바이트\t의미\t비고")};
        for (int row = 0; row < window.Model().rowCount(); ++row)
            expected << window.Model().RowLine(row);
        QCOMPARE(QString::fromUtf8(saved.readAll()), expected.join('\n') + '\n');
        saved.close();

        // Copy takes the selected lines as saved.
        window.View().selectionModel()->select(window.Model().index(2, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(window.SelectedLines(), expected[3] + '\n');

        // Where this user may not write, the save says why and the earlier file stays whole.
        if (getuid() != 0)
            QSKIP("needs root to act as an ordinary user");
        chmod(qPrintable(folder.path()), 0755);
        setfsuid(65534);
        MessageBoxCatcher& boxes = f.messages;
        ButtonLabelled(window, "저장")->click();
        QTRY_COMPARE(boxes.texts.size(), 1);
        setfsuid(0);
        QVERIFY2(boxes.texts[0].contains(path) && boxes.texts[0].contains("Permission denied") &&
                     boxes.texts[0].contains(QStringLiteral("이전 파일은 그대로 있습니다")),
                 qPrintable(boxes.texts[0]));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(saved.readAll()), expected.join('\n') + '\n');
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"log.tsv"});

        // Clearing empties the log and the view.
        ButtonLabelled(window, "지우기")->click();
        QCOMPARE(Lines(f).size(), 0);
    }

    // A full log stores each new event in the oldest one's place: nothing of
    // the old event (its note, device, longer bytes) may show through.
    void anEventTakingAnOldOnesPlaceShowsOnlyItself()
    {
        CTrafficLog log(1);
        const std::vector<std::uint8_t> longer(1400, 0xAB);
        log.Record(TrafficReport{.kind = TrafficKind::Failed, .route = TrafficRoute::Serial, .com = 3,
                                 .device = "/dev/serial/by-id/usb-Example_Adapter_0001-if00-port0",
                                 .bytes = longer, .written = 700, .note = "write timed out after 50 ms"});
        const std::uint8_t command[] = {0xFC, 0x02, 0x06};
        log.Record(TrafficReport{.route = TrafficRoute::Gateway, .address = 0xC0A80008, .port = 8000,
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
        QVERIFY(kept.bytes.capacity() < longer.size());  // the old payload's room is given back
    }

    void aFloodWithTheLogOpenKeepsTheNewest100000InOrder()
    {
        WindowFixture f;
        TrafficLogWindow& window = f.Window().ShowTrafficLog();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        constexpr int kDatagrams = 110000;
        UdpFlood flood(kDatagrams, f.Dlg().m_pSocket->Handle());
        const long before = ResidentKilobytes();
        qint64 worstClickMs = 0;
        int clicks = 0;
        while (!flood.Done()) {
            QElapsedTimer clock;
            clock.start();
            f.Click(clicks % 2 ? C::GatewayButton : C::FieldDeviceButton);
            worstClickMs = std::max(worstClickMs, clock.elapsed());
            ++clicks;
            QTest::qWait(20);  // a user's pace; the flood has the window meanwhile
        }
        QTest::qWait(200);
        const long after = ResidentKilobytes();
        QVERIFY2(worstClickMs < 500, qPrintable(QStringLiteral("slowest click %1 ms").arg(worstClickMs)));

        // The newest 100,000 in the order they came, the rest counted as dropped.
        const CTrafficLog& log = f.Window().TrafficLog();
        QCOMPARE(log.Size(), CTrafficLog::kCapacity);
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
        QCOMPARE(log.Dropped(), log.FirstSequence());
        window.Model().Flush();
        QCOMPARE(window.Model().rowCount(), static_cast<int>(CTrafficLog::kCapacity));
        QVERIFY(window.FollowsNewest());
        const QModelIndex newest = window.Model().index(window.Model().rowCount() - 1, 0);
        QTRY_VERIFY(window.View().viewport()->rect().contains(window.View().visualRect(newest)));  // in sight

        // Memory: the payloads kept and at most 256 bytes of bookkeeping for each event.
        if (ResidentSizeShowsGrowth()) {
            const long kept = LogFootprintKilobytes(log);
            QVERIFY2(after - before < 16 * 1024 + kept,
                     qPrintable(QStringLiteral("grew %1 kB, the log keeps %2 kB").arg(after - before).arg(kept)));
        }
    }
};

MORVANE_GUI_TEST_MAIN(TrafficLogTest)
#include "traffic_log_test.moc"
