// Serial ports by their real names: the user's port settings file, the
// environment over it, and the port settings window over a device search
// that the test fills; frames reach the pseudo-terminal each setting names.
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "gui/pty_device.h"
#include "gui/test_main.h"
#include "gui/window_fixture.h"
#include "transport/posix/port_mapping.h"
#include "ui/port_settings_window.h"

using C = ControlId;

namespace {

// Field device, direct route, the port chosen, one frame sent from row 2.
void SendOn(WindowFixture& f, int portItem)
{
    // The device kind and the route are chosen before the port, as a user would go through them.
    // portItem counts from 0, so item 2 is COM3 and item 4 is COM5.
    f.Click(C::FieldDeviceButton);
    f.Choose(C::Route, 1);
    f.Choose(C::SerialPortList, portItem);
    f.Choose(C::SerialBaud, 0);
    f.Click(C::SendRow2);
}

void WriteFile(const QString& path, const QByteArray& content)
{
    // A fresh configuration folder has no Morvane folder in it yet, and QFile::open does not
    // create missing parents.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is flushed and closed when it goes out of scope, so the content is on disk once
    // this returns.
    file.write(content);
}

// A file that cannot be opened reads as an empty string, so a comparison with expected content
// fails instead of stopping here.
QString ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}


// Whether something listens on the TCP port of this namespace's loopback.
bool Listening(int port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // The table gives ports as four upper-case hex digits and marks a listening socket with state
    // 0A and an all-zero remote end. Port 4101 is 0x1005, so the text sought is ":1005
    // 00000000:0000 0A". The local address is left out of the match.
    const QByteArray local = QStringLiteral(":%1 00000000:0000 0A").arg(port, 4, 16, QLatin1Char('0')).toUpper().toLatin1();
    return table.readAll().contains(local);
}

// Opens the row's list and clicks the item, as a user chooses.
void ChooseItem(QComboBox* row, int index)
{
    // The popup has to be on screen before its view has a usable layout, and the item is scrolled
    // into view before its rectangle is taken; otherwise the click could land outside the
    // viewport.
    row->showPopup();
    QAbstractItemView* view = row->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const QModelIndex item = row->model()->index(index, 0);
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
}

}  // namespace

// The tests share one configuration folder, the process environment and the mapping held in
// memory. init() resets all three, so a test must set up every port it relies on and can run alone
// or in any order.
class PortSettingsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again for each data row, so rows do not see
    // each other's files.
    void init()
    {
        QVERIFY(m_config.isValid());
        // The program finds its settings through this variable, which keeps the tests away from
        // the settings of whoever runs them. SettingsPath() must name the same place.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        QFile::remove(SettingsPath());
        // Removing the file does not undo a mapping already loaded, so the one in memory is
        // emptied as well.
        UseStoredPortMapping({});
        // A variable takes precedence over the file. One left by an earlier PtyDevice, or set in
        // the shell, would hide the setting a test has stored.
        for (int port = 1; port <= 12; ++port)
            qunsetenv(qPrintable(QStringLiteral("MORVANE_COM%1").arg(port)));
    }

    void theSettingsFileNamesThePortAndTheEnvironmentComesFirst()
    {
        PtyDevice stored(3);
        PtyDevice fromEnvironment(3);  // the variable now names this one
        // With the variable gone, only the file can lead COM3 to a device, so the first frame
        // proves that the file is used.
        qunsetenv("MORVANE_COM3");
        WriteFile(SettingsPath(), "# chosen in the port settings\nCOM3=" + stored.Path().toLocal8Bit() + "\n");
        LoadStoredPortMappingOrReport();
        {
            WindowFixture f;
            SendOn(f, 2);
            QCOMPARE(stored.Read(), QByteArray("$000006140#"));
        }
        // The stored mapping stays loaded here, so both sources name COM3 at once and the variable
        // has to win. The new window opens the port afresh.
        qputenv("MORVANE_COM3", fromEnvironment.Path().toLocal8Bit());
        WindowFixture f;
        SendOn(f, 2);
        QCOMPARE(fromEnvironment.Read(), QByteArray("$000006140#"));
        // The first frame was already taken out by the earlier Read, so anything found here would
        // come from the second send.
        QVERIFY(stored.Read().isEmpty());
    }

    void aDamagedFileIsReportedAndIgnored_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");
        QTest::newRow("not a setting") << QByteArray("COM1=/dev/ttyUSB0\nhello\n")
                                       << "line 2: not a COM<n>=<device> setting";
        QTest::newRow("port beyond the list") << QByteArray("COM13=/dev/ttyUSB0\n")
                                              << "line 1: COM13 is not a port of the list (COM1 to COM12)";
        // 4294967297 is 2^32 + 1, which cut down to 32 bits becomes 1. The report has to show the
        // number as written in the file.
        QTest::newRow("a number that would wrap to COM1")
            << QByteArray("COM4294967297=/dev/pwned\n") << "line 1: COM4294967297 is not a port of the list (COM1 to COM12)";
        QTest::newRow("port 0") << QByteArray("COM2=/dev/ttyUSB1\nCOM0=/dev/ttyUSB0\n")
                                << "line 2: COM0 is not a port of the list (COM1 to COM12)";
        QTest::newRow("not a path") << QByteArray("COM2=ttyUSB0\n") << "line 1: a device path starts with / (or is a serial device server: tcp://HOST:PORT, rfc2217://HOST:PORT)";
        QTest::newRow("no number") << QByteArray("COM=/dev/ttyUSB0\n") << "line 1: not a COM<n>=<device> setting";
        // The hex escape stops at the bracket, which is no hex digit, so the path holds a single
        // ESC byte followed by plain text.
        QTest::newRow("an escape in a path")
            << QByteArray("COM3=/dev/tty\x1b[2JUSB0\n")
            << "line 1: a device path holds no control characters (line breaks, tabs, escapes)";
        // 65 KiB is just over the limit. The content is one long comment line, so nothing but its
        // size can be the reason for the refusal.
        QTest::newRow("larger than a settings file") << QByteArray(65 * 1024, '#')
                                                     << "larger than 64 KiB, which no settings file is";
    }

    void aDamagedFileIsReportedAndIgnored()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        WriteFile(SettingsPath(), content);
        StderrCapture err;
        LoadStoredPortMappingOrReport();
        // Comparing the whole of standard error also proves that one line is written and no more.
        QCOMPARE(err.Text(), QStringLiteral("%1: %2; the file is ignored\n").arg(SettingsPath(), problem));
        // The mapping is all or nothing: settings on the lines before the bad one are dropped too.
        QVERIFY(StoredPortMapping().empty());
        WindowFixture f;  // the window works as ever
        f.Click(C::GatewayButton);
        QCOMPARE(f.Dlg().State().m_nProductKind, 1);
    }

    // What is no settings file at all stands in its place: read without
    // blocking and without reading endlessly, said in one line, ignored.
    void aFileThatIsNoRegularFileIsRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a link to /dev/zero") << "zero";
        QTest::newRow("a FIFO nobody writes to") << "fifo";
        QTest::newRow("a folder") << "folder";
    }

    void aFileThatIsNoRegularFileIsRefusedAtOnce()
    {
        QFETCH(QString, kind);
        // symlink, mkfifo and mkdir create the last part of the path only, so the folder above it
        // has to be there first.
        QDir().mkpath(QFileInfo(SettingsPath()).path());
        const QByteArray path = SettingsPath().toLocal8Bit();
        if (kind == "zero")
            QVERIFY(symlink("/dev/zero", path.constData()) == 0);
        else if (kind == "fifo")
            QVERIFY(mkfifo(path.constData(), 0600) == 0);
        else
            QVERIFY(QDir().mkdir(SettingsPath()));
        QElapsedTimer clock;
        clock.start();
        StderrCapture err;
        LoadStoredPortMappingOrReport();
        // Finishing within a second shows that the load neither waited for a writer on the FIFO
        // nor kept reading from /dev/zero.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        const QString said = err.Text();
        // A folder may be turned down by the check of the file's kind or by the failing read, so
        // either wording is accepted for it.
        QVERIFY2(said == SettingsPath() + ": not a regular file; the file is ignored\n" ||
                     (kind == "folder" && said == SettingsPath() + ": cannot be read: Is a directory; the file is ignored\n"),
                 qPrintable(said));
        QVERIFY(StoredPortMapping().empty());
        // The QFile::remove in init() cannot delete a folder, and one left here would stand in the
        // way of the next test's settings file.
        if (kind == "folder")
            QDir(SettingsPath()).removeRecursively();
        WindowFixture f;
        f.Click(C::GatewayButton);
        QCOMPARE(f.Dlg().State().m_nProductKind, 1);
    }

    // A path pasted with a line break in it would write a line for another
    // port: refused where it was typed, saying why, and the file stays.
    void aComPortMappedToASerialDeviceServerSendsThere()
    {
        // Debian's ser2net serves a line over RFC 2217; COM5 is mapped to it
        // in the port settings, and a row sent on COM5 reaches the line at
        // the speed the window chose.
        PtyDevice line(0);
        QTemporaryDir dir;
        // The line is configured for 9600 baud, so the 115200 checked at the end can only have
        // come from the window's choice, carried over RFC 2217.
        WriteFile(dir.filePath("ser2net.yaml"), "connection: &line\n  accepter: telnet(rfc2217),tcp,127.0.0.1,4101\n"
                                                "  connector: serialdev," + line.Path().toUtf8() + ",9600n81,local\n");
        QProcess server;
        // The -n option keeps ser2net in the foreground, so this QProcess owns the process that
        // serves and can end it.
        server.start(QStringLiteral("ser2net"), {"-n", "-c", dir.filePath("ser2net.yaml"), "-P", dir.filePath("pid")});
        QVERIFY(server.waitForStarted());
        // A started process is not yet a listening one; a connection made before the port is open
        // would be refused.
        QTRY_VERIFY_WITH_TIMEOUT(Listening(4101), 5000);

        WindowFixture f;
        PortSettingsWindow& ports = f.Window().ShowPortSettings();
        QVERIFY(QTest::qWaitForWindowExposed(&ports));
        ports.Row(5)->setEditText(QStringLiteral("rfc2217://127.0.0.1:4101"));
        ButtonLabelled(ports, "저장")->click();
        QVERIFY(f.messages.texts.isEmpty());
        // The line break in front shows that the setting starts a line of its own, and the one
        // behind it that nothing follows the address.
        QVERIFY(ReadFile(SettingsPath()).contains(QStringLiteral("\nCOM5=rfc2217://127.0.0.1:4101\n")));
        ports.close();

        f.Click(C::FieldDeviceButton);
        f.Choose(C::Route, 1);
        f.Choose(C::SerialPortList, 4);
        f.Choose(C::SerialBaud, 5);  // 115200
        f.Click(C::SendRow2);
        // The frame passes through a TCP connection and another process, so it gets more time than
        // the default 100 ms.
        QCOMPARE(line.Read(1000), QByteArray("$000006140#"));
        QCOMPARE(line.Speed(), 115200);
        QVERIFY(f.messages.texts.isEmpty());
        server.terminate();
        server.waitForFinished();
    }

    void aPastedLineBreakForgesNoOtherPort()
    {
        WriteFile(SettingsPath(), "COM1=/dev/ttyUSB0\n");
        LoadStoredPortMappingOrReport();
        WindowFixture f;
        // With no devices found, the rows do not depend on the hardware of the machine running the
        // test.
        f.Window().SetSerialDeviceFinder([] { return std::vector<SerialDeviceInfo>{}; });
        PortSettingsWindow& ports = f.Window().ShowPortSettings();
        QVERIFY(QTest::qWaitForWindowExposed(&ports));
        QLineEdit* com3 = ports.Row(3)->lineEdit();
        QApplication::clipboard()->setText(QStringLiteral("/dev/ttyUSB7\nCOM5=/dev/injected"));
        com3->setFocus();
        // Selecting everything first makes the paste replace the row's text instead of adding to
        // it.
        QTest::keyClick(com3, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(com3, Qt::Key_V, Qt::ControlModifier);
        // The break must survive the paste into the field. Were it dropped there, the refusal
        // below would not be tested.
        QVERIFY(com3->text().contains('\n'));
        ButtonLabelled(ports, "저장")->click();
        QTRY_COMPARE(f.messages.texts.size(), 1);
        // The message shows the break as a backslash and an n, so the refused text stays on one
        // line.
        QCOMPARE(f.messages.texts[0], QStringLiteral("COM3: 장치 경로에는 줄바꿈, 탭 같은 제어 문자를 쓸 수 없습니다: "
                                                     "/dev/ttyUSB7\\nCOM5=/dev/injected"));
        // A successful save puts a heading comment at the top, so its absence shows that the file
        // was not rewritten at all.
        QCOMPARE(ReadFile(SettingsPath()), QStringLiteral("COM1=/dev/ttyUSB0\n"));
        QVERIFY(ports.isVisible());  // left open for the user to mend

        // Mended, it saves, and the file reads back as saved.
        com3->setText(QStringLiteral("/dev/ttyUSB7"));
        ButtonLabelled(ports, "저장")->click();
        // The loaded COM1 setting is written back along with the new COM3, although its row was
        // not touched.
        QCOMPARE(ReadFile(SettingsPath()), QStringLiteral("# Morvane: the device of each COM port of the port "
                                                          "list\nCOM1=/dev/ttyUSB0\nCOM3=/dev/ttyUSB7\n"));
        std::string problem;
        QCOMPARE(LoadPortMapping(SettingsPath().toStdString(), problem).size(), std::size_t{2});
        QVERIFY(problem.empty());
    }

    void theWindowListsTheDevicesFoundAndStoresTheChoice()
    {
        PtyDevice adapter(0);  // stands in for a USB adapter's device
        const std::string stable = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0";
        WindowFixture f;
        // The finder refers to adapter and stable by reference. Both are declared before the
        // window fixture and so outlive it.
        f.Window().SetSerialDeviceFinder([&] {
            return std::vector<SerialDeviceInfo>{
                {adapter.Path().toStdString(), stable, "Future Technology Devices International, Ltd", "FT232 Serial (UART) IC",
                 "A12345", true},
                {"/dev/ttyS0", "", "", "", "", false},
            };
        });
        QAction* item = nullptr;
        for (QAction* action : f.Form().SystemMenu()->actions())
            if (action->text() == QStringLiteral("포트 설정(&P)..."))
                item = action;
        QVERIFY(item != nullptr);
        item->trigger();  // opens it, as the menu does
        // The menu item has already opened the window; this call is made for the reference to it.
        PortSettingsWindow& ports = f.Window().ShowPortSettings();
        QVERIFY(QTest::qWaitForWindowExposed(&ports));
        QCOMPARE(ports.windowTitle(), QStringLiteral("포트 설정"));
        QComboBox* com3 = ports.Row(3);
        // The default comes first, followed by the two devices found.
        QCOMPARE(com3->count(), 3);
        QCOMPARE(com3->itemText(0), QStringLiteral("(기본값: /dev/ttyS2)"));
        QCOMPARE(com3->itemText(1), adapter.Path() + QStringLiteral(" — Future Technology Devices International, Ltd "
                                                                    "FT232 Serial (UART) IC (일련번호 A12345), 사용 가능"));
        // Empty maker, product and serial number leave just the path, and the false flag becomes
        // the note on missing permission.
        QCOMPARE(com3->itemText(2), QStringLiteral("/dev/ttyS0, 권한 없음 (dialout 그룹 필요)"));

        ChooseItem(com3, 1);
        QLineEdit* com5 = ports.Row(5)->lineEdit();
        com5->setFocus();
        QTest::keyClick(com5, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(com5, adapter.Path());
        ButtonLabelled(ports, "저장")->click();
        // COM3 was picked from the list and is stored under the device's stable name, while COM5
        // was typed and is stored as typed, although both mean the same adapter.
        QCOMPARE(ReadFile(SettingsPath()),
                 QStringLiteral("# Morvane: the device of each COM port of the port list\nCOM3=%1\nCOM5=%2\n")
                     .arg(QString::fromStdString(stable), adapter.Path()));
        QCOMPARE(StoredPortMapping().at(3), stable);

        // The typed path holds from the next port opened on.
        SendOn(f, 4);
        QCOMPARE(adapter.Read(), QByteArray("$000006140#"));

        // Opened again, the window shows what is stored.
        PortSettingsWindow& again = f.Window().ShowPortSettings();
        // A stored setting is matched to a device by its stable name for COM3 and by its plain
        // path for COM5, so both rows show item 1. COM1 has no setting and shows the default.
        QCOMPARE(again.Row(3)->currentIndex(), 1);
        QCOMPARE(again.Row(5)->currentIndex(), 1);  // the typed path is that device's
        QCOMPARE(again.Row(1)->currentIndex(), 0);
        QCOMPARE(again.Row(3)->accessibleName(), QStringLiteral("COM3 장치"));
    }

    void aFailedSaveSaysWhyAndKeepsTheFile()
    {
        WriteFile(SettingsPath(), "COM1=/dev/ttyUSB0\n");
        LoadStoredPortMappingOrReport();
        // The settings folder is a file: nothing can be written into it.
        QTemporaryDir other;
        const QString blocked = other.filePath("blocked");
        // A regular file in the place of a folder makes the save fail for every user, whereas a
        // folder without write permission would not stop root.
        WriteFile(blocked, "not a folder");
        WindowFixture f;
        f.Window().SetSerialDeviceFinder([] { return std::vector<SerialDeviceInfo>{}; });
        // The window is built directly, with a path of its own, so the failing save and the good
        // file at SettingsPath() stay apart.
        PortSettingsWindow window({}, (blocked + "/Morvane/ports.conf").toStdString());
        window.Row(2)->setEditText("/dev/ttyUSB1");
        QVERIFY(!window.Save());
        QTRY_COMPARE(f.messages.texts.size(), 1);
        QCOMPARE(f.messages.texts[0], QStringLiteral("포트 설정을 저장하지 못했습니다: %1/Morvane: Not a directory").arg(blocked));
        // After the failure both the earlier file and the mapping in memory still hold COM1 as
        // before.
        QCOMPARE(ReadFile(SettingsPath()), QStringLiteral("COM1=/dev/ttyUSB0\n"));
        QCOMPARE(StoredPortMapping().at(1), std::string("/dev/ttyUSB0"));
    }

    void thePortListShowsTheNameOfEachPresentDeviceBesideItsPort()
    {
        PtyDevice adapter(3);  // COM3 is this device (MORVANE_COM3)
        WindowFixture f;
        f.Window().SetSerialDeviceFinder([&] {
            return std::vector<SerialDeviceInfo>{
                {adapter.Path().toStdString(), "", "FTDI", "FT232R USB UART", "A12345", true},
                {"/dev/ttyUSB9", "", "Prolific", "PL2303", "", true},  // no port of the list is this device
            };
        });
        // The finder is in place before the field device is chosen and the port list is looked at,
        // so the names come from it and not from the machine.
        f.Click(C::FieldDeviceButton);
        f.Choose(C::Route, 1);
        QComboBox* list = f.Combo(C::SerialPortList);
        QVERIFY(list != nullptr);
        QCOMPARE(list->count(), 12);
        // Item 2 is COM3, and its device is recognised by the path that the environment variable
        // gives. COM1 matches neither found device and keeps its bare name.
        QCOMPARE(list->itemText(2), QStringLiteral("COM3  FTDI FT232R USB UART (%1)").arg(adapter.Path()));
        QCOMPARE(list->itemText(0), QStringLiteral("COM1"));
        // The choice still means its port.
        f.Choose(C::SerialPortList, 2);
        // A longer label must not shift the items, since the selection is an index: 2 still stands
        // for COM3.
        QCOMPARE(f.Form().GetSelection(C::SerialPortList), 2);
    }

private:
    QString SettingsPath() const { return m_config.path() + "/Morvane/ports.conf"; }
    // Lives as long as the test object and deletes the folder with everything in it at the end.
    QTemporaryDir m_config;
};

MORVANE_GUI_TEST_MAIN(PortSettingsTest)
#include "port_settings_test.moc"
