// The window against morvane-sim: a field device configured through a CAN
// adapter (slcan) that the simulator plays on a pseudo-terminal. What the
// simulated device then holds is what the window set; an adapter that
// answers BELL makes the send a failure with its reason.
#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "gui/test_main.h"
#include "gui/window_fixture.h"
#include "log/traffic_log.h"
#include "transport/posix/port_mapping.h"

using C = ControlId;

namespace {

// The simulator as a child process, with one adapter on a link it makes.
class Simulator {
public:
    Simulator(const QString& adapter, const QString& state, const QStringList& faults)
    {
        m_process.start(MORVANE_SIM_BINARY, QStringList{"--adapter", adapter, "--state", state} + faults);
        QTRY_VERIFY_WITH_TIMEOUT(Said().contains("ready"), 5000);
    }
    ~Simulator()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    QString Said()
    {
        m_err += QString::fromUtf8(m_process.readAllStandardError());
        return m_err;
    }
    QString Printed()
    {
        m_out += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_out;
    }
    void AskForState() { ::kill(static_cast<pid_t>(m_process.processId()), SIGUSR1); }

private:
    QProcess m_process;
    QString m_err;
    QString m_out;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class SimWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_adapter = m_dir.path() + "/adapter";
        m_state = m_dir.path() + "/state.toml";
        QFile::remove(m_state);
        // COM3 leads to the simulator's adapter, marked as one at 500k in the port settings.
        qputenv("MORVANE_COM3", m_adapter.toLocal8Bit());
        UseStoredPortMapping({}, {{3, CanBitRate::k500}});
    }

    void theSimulatedDeviceHoldsWhatTheWindowSet()
    {
        Simulator sim(m_adapter, m_state, {});
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Choose(C::Route, 1);
        f.Choose(C::SerialPortList, 2);  // COM3
        f.Choose(C::SerialBaud, 5);
        f.Choose(C::Mode, 3);            // 응답모드
        f.Type(C::Count, "12");
        QCOMPARE(f.Text(C::CommandRow2), QString("20 00 45 0C"));
        f.Click(C::SendRow2);
        QTRY_VERIFY_WITH_TIMEOUT(sim.Printed().contains(Qs("field\ttaken\t직렬통신 설정: 응답모드, 115200 bps, 개수 12")),
                                 5000);
        sim.AskForState();
        QTRY_VERIFY_WITH_TIMEOUT(ReadAll(m_state).contains("count = \"12\""), 5000);
        const QByteArray state = ReadAll(m_state);
        QVERIFY(state.contains(("target = \"slcan:" + m_adapter + "\"\ndevice = \"adapter\"\ncan_rate = \"500k\"").toUtf8()));
        QVERIFY(state.contains(Qs("device = \"field\"\nmode = \"응답모드\"\nbaud = \"115200\"\ncount = \"12\"").toUtf8()));
        // The window logged the frame it sent, and the device's answer heard on the bus.
        const TrafficLogStore& log = f.Window().TrafficLog();
        int frames = 0;
        for (std::size_t i = 0; i < log.Size(); ++i)
            if (log.At(i).route == CommandRoute::Can &&
                std::string(log.At(i).bytes.begin(), log.At(i).bytes.end()) == "t61442000450C\r")
                ++frames;
        QCOMPARE(frames, 2);
    }

    void anAdapterThatAnswersBellFailsTheSendWithItsReason()
    {
        Simulator sim(m_adapter, m_state, {"--bell", m_adapter});
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Choose(C::Route, 1);
        f.Choose(C::SerialPortList, 2);
        f.Choose(C::SerialBaud, 5);
        f.Choose(C::Mode, 3);
        f.Click(C::SendRow2);
        const TrafficLogStore& log = f.Window().TrafficLog();
        const auto failed = [&] {
            for (std::size_t i = 0; i < log.Size(); ++i)
                if (log.At(i).kind == TrafficKind::Failed)
                    return QString::fromStdString(log.At(i).note);
            return QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!failed().isEmpty(), 5000);
        QVERIFY2(failed().contains("refused the frame (BELL)"), qPrintable(failed()));
        QVERIFY2(failed().contains("bus error"), qPrintable(failed()));
        sim.AskForState();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_state), 5000);
        QVERIFY(!ReadAll(m_state).contains("device = \"field\""));
    }

private:
    QTemporaryDir m_dir;
    QString m_adapter;
    QString m_state;
};

MORVANE_GUI_TEST_MAIN(SimWindowTest)
#include "sim_window_test.moc"
