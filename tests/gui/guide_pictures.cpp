// The user guide's pictures, taken from the real window as a user drives it.
// Not a test: run it in a network namespace of its own (the gateway of the
// pictures is 192.168.0.8, local there), on the offscreen platform:
//   tests/in_netns.sh env QT_QPA_PLATFORM=offscreen:configfile=tests/gui/screens/1920x1080.json \
//       build/tests/guide_pictures docs/images
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTest>

#include "gui/udp_peer.h"
#include "gui/window_fixture.h"
#include "ui/apply_set_window.h"
#include "ui/port_settings_window.h"
#include "ui/traffic_log_window.h"

namespace {

using C = ControlId;

void Save(QWidget& window, const QString& folder, const char* name)
{
    QTest::qWait(150);  // painted
    const QString path = folder + "/" + name;
    if (!window.grab().save(path))
        qFatal("cannot write %s", qPrintable(path));
    std::printf("%s\n", qPrintable(path));
}

QWidget& MainWindow(WindowFixture& f) { return *f.Control(C::GatewayButton)->window(); }

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: guide_pictures FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    UdpPeer gateway;
    WindowFixture f;
    f.Window().ShowCentred();
    QTest::qWaitForWindowExposed(&MainWindow(f));
    Save(MainWindow(f), folder, "main-window.png");

    // The gateway: its CAN rate set, the command in row 1 and sent.
    f.Click(C::GatewayButton);
    f.Click(C::CanSetButton);
    f.Choose(C::CanSpeed, 5);
    f.Click(C::SendRow1);
    Save(MainWindow(f), folder, "gateway.png");

    // A field device behind the gateway: its mode, rate and count, and a record.
    f.Click(C::FieldDeviceButton);
    f.Choose(C::Model, 1);
    f.Choose(C::Route, 0);
    f.Choose(C::ChannelBaud, 5);
    f.Choose(C::Mode, 3);
    f.Click(C::SendRow2);
    Save(MainWindow(f), folder, "field-device.png");

    TrafficLogWindow& log = f.Window().ShowTrafficLog();
    log.resize(900, 300);
    QTest::qWaitForWindowExposed(&log);
    Save(log, folder, "traffic-log.png");
    log.close();

    PortSettingsWindow& ports = f.Window().ShowPortSettings();
    QTest::qWaitForWindowExposed(&ports);
    ports.Row(3)->setEditText(QStringLiteral("/dev/ttyUSB0"));
    ports.Row(5)->setEditText(QStringLiteral("rfc2217://nport-3.plant.example:4001"));
    Save(ports, folder, "port-settings.png");
    ports.close();

    // 세트 적용: the gateway's set to a list of two gateways.
    // Files where a plant's engineer keeps them (shown in the window's fields).
    QDir work(QStringLiteral("/tmp/morvane-guide/line-2"));
    work.mkpath(QStringLiteral("."));
    QFile set(work.filePath("can-rate.toml"));
    set.open(QIODevice::WriteOnly);
    set.write("format = \"morvane-command-set\"\nversion = 1\n[[step]]\nroute = \"gateway\"\nbytes = \"FC 02 05\"\n");
    set.close();
    QFile list(work.filePath("line-2.csv"));
    list.open(QIODevice::WriteOnly);
    list.write("target\n192.168.0.8\n192.168.0.9\n");
    list.close();
    ApplySetWindow& apply = f.Window().ShowApplySet();
    apply.SetSetPath(set.fileName());
    apply.SetListPath(list.fileName());
    apply.Start();
    QTest::qWaitFor([&] { return apply.Run() != nullptr && apply.Run()->Done(); }, 20000);
    QTest::qWaitForWindowExposed(&apply);
    Save(apply, folder, "apply-set.png");
    return 0;
}
