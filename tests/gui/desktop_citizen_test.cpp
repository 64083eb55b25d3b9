// How the program meets a Linux desktop: its command line, its start without
// any display, and the names its controls give to screen readers.
#include <signal.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QMessageBox>
#include <QProcess>
#include <QSet>
#include <QTest>

#include "form/layout.h"
#include "gui/test_main.h"
#include "gui/window_fixture.h"
#include "ui/korean_qt_texts.h"

using C = ControlId;

namespace {

// Starts the built program as a child process and judges it from outside, by exit status, standard
// output and standard error. RunProgram packs those three into a Run for the tests in which the
// program ends by itself. The SIGINT test holds its own QProcess, because it has to act while the
// program is still running. The tests of Qt's Korean texts and of accessible names start no child
// and work on widgets inside the test process.
struct Run {
    int status;
    QString out;
    QString err;
};

// Blocks for up to 10 s. A program killed by a signal gives -1, which no real exit status from 0
// to 255 can equal. The binary can be replaced so that a test can put a shell in front of the
// program.
Run RunProgram(const QStringList& arguments, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
               const QString& binary = QStringLiteral(MORVANE_BINARY))
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(binary, arguments);
    program.waitForFinished(10000);
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromUtf8(program.readAllStandardOutput()), QString::fromUtf8(program.readAllStandardError())};
}

}  // namespace

// QtTest finds the private slots by name through the meta-object and runs them as tests. A slot
// ending in _data is not a test: it fills the table for the slot of the same name, which then runs
// once per row.
class DesktopCitizenTest : public QObject {
    Q_OBJECT

private slots:
    void qtsOwnDialogsSpeakKorean()
    {
        // The file dialogs and the question whether to replace a file are Qt's, not ours.
        QVERIFY(LoadKoreanQtTexts());
        // The box is never shown; building it is enough to give the standard buttons their
        // translated texts. contains() leaves room for a mnemonic such as (&Y) beside the word.
        QMessageBox question(QMessageBox::Question, QStringLiteral("Morvane"), QStringLiteral("?"),
                             QMessageBox::Yes | QMessageBox::No);
        QVERIFY(question.button(QMessageBox::Yes)->text().contains(QStringLiteral("예")));
        QVERIFY(question.button(QMessageBox::No)->text().contains(QStringLiteral("아니요")));
        // Asks the installed translators directly, by context and source text. Without a loaded
        // translation the call returns its source, "Save As", and the comparison fails.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("다른 이름으로 저장"));
    }

    void theCommandLine_data()
    {
        // Each row streams its values in the order of these columns, and QFETCH picks them up by
        // these names and types.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");  // the start of it
        QTest::addColumn<QString>("err");
        QTest::newRow("version") << QStringList{"--version"} << 0 << "Morvane 1.0\n" << "";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: morvane [--version | --help]\n" << "";
        QTest::newRow("an unknown option") << QStringList{"--frobnicate"} << 2 << ""
                                           << "morvane: unknown argument '--frobnicate'; see 'morvane --help'\n";
        // Qt's application object would normally take -platform for itself. The row holds the
        // program to refusing it like any other unknown argument.
        QTest::newRow("a toolkit option") << QStringList{"-platform", "offscreen"} << 2 << ""
                                          << "morvane: unknown argument '-platform'; see 'morvane --help'\n";
        // A valid option does not excuse what follows it: the message names 'x', and no version
        // may be printed.
        QTest::newRow("version and more") << QStringList{"--version", "x"} << 2 << ""
                                          << "morvane: unknown argument 'x'; see 'morvane --help'\n";
        // Echoed raw, these bytes would set the terminal's title and clear its screen. ESC has to
        // come back as \e and byte 7 as \x07, while the printable characters stay as they are.
        QTest::newRow("terminal escapes in an argument")
            << QStringList{"\x1b]0;pwned\x07\x1b[2J"} << 2 << ""
            << "morvane: unknown argument '\\e]0;pwned\\x07\\e[2J'; see 'morvane --help'\n";
    }

    // What cannot be written is no success: a full disk, a closed output.
    void aFailedWriteOfTheAnswerIsAnError_data()
    {
        QTest::addColumn<QString>("redirection");
        QTest::addColumn<QString>("reason");
        // Each write to /dev/full fails with ENOSPC, and >&- closes descriptor 1 so that a write
        // fails with EBADF. The reasons are the C library's texts for those two errors.
        QTest::newRow("a full disk") << ">/dev/full" << "No space left on device";
        QTest::newRow("output closed") << ">&-" << "Bad file descriptor";
    }

    void aFailedWriteOfTheAnswerIsAnError()
    {
        QFETCH(QString, redirection);
        QFETCH(QString, reason);
        for (const char* option : {"--version", "--help"}) {
            // The shell makes the redirection, since QProcess's own pipe would accept the output.
            // The argument after the script becomes $0, so the command is, for example, exec "$0"
            // --version >/dev/full, and the status that comes back is the program's own.
            const Run run = RunProgram({"-c", QStringLiteral("exec \"$0\" %1 %2").arg(option, redirection),
                                        QStringLiteral(MORVANE_BINARY)},
                                       QProcessEnvironment::systemEnvironment(), QStringLiteral("/bin/sh"));
            QCOMPARE(run.status, 1);
            QCOMPARE(run.err, QStringLiteral("morvane: cannot write to standard output: %1\n").arg(reason));
        }
    }

    // DISPLAY names a display that is not there: one line, exit status 1.
    void aDisplayThatIsNotThereIsSaidInOneLine()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Both variables could steer the program to another platform if the test run's environment
        // sets them, and then DISPLAY would not decide.
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("DISPLAY", ":77");
        const Run run = RunProgram({}, environment);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.startsWith("morvane: cannot open the display ':77' (") && run.err.count('\n') == 1 &&
                     run.err.endsWith("; start it, or unset DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM to run on "
                                      "the offscreen platform\n"),
                 qPrintable(run.err));
    }

    void theCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run run = RunProgram(arguments);
        QCOMPARE(run.status, status);
        // An empty expectation means that nothing at all may be printed. Otherwise only the start
        // is compared, since the help goes on after its usage line; standard error is compared
        // whole.
        QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.startsWith(out), qPrintable(run.out));
        QCOMPARE(run.err, err);
        if (arguments == QStringList{"--help"}) {
            QVERIFY(run.out.count('\n') <= 24);  // one screen
            QVERIFY(run.out.contains("MORVANE_COM<n>"));
        }
    }

    void withoutAnyDisplayItRunsOffscreenAndCtrlCEndsIt()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(variable);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        // waitForReadyRead() watches the current read channel, which is standard output by
        // default. The notice awaited here comes on standard error.
        program.setReadChannel(QProcess::StandardError);
        program.start(QStringLiteral(MORVANE_BINARY));
        QVERIFY(program.waitForReadyRead(10000));
        QTest::qWait(500);  // the window is up
        // This also guards the next line: processId() is 0 once the program has ended, and kill(0,
        // SIGINT) would signal the test's own process group.
        QCOMPARE(program.state(), QProcess::Running);
        kill(static_cast<pid_t>(program.processId()), SIGINT);
        QVERIFY(program.waitForFinished(5000));
        // SIGINT's default action would end the process by signal, which QProcess reports as
        // CrashExit. A normal exit with 0 shows that the program handles the signal itself.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QString::fromUtf8(program.readAllStandardError())
                    .contains("morvane: no display found; the window runs on the offscreen platform"));
    }

    void everyFieldListAndSendButtonHasAName_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        // The ids travel as int and are cast back to ControlId in the test. A row's field and its
        // send button need different names, so the button's name adds the action to the row's.
        QTest::newRow("gateway address") << ToInt(C::TargetAddr) << "게이트웨이 주소";
        QTest::newRow("row 3") << ToInt(C::CommandRow3) << "명령 3";
        QTest::newRow("row 3's button") << ToInt(C::SendRow3) << "명령 3 전송";
        QTest::newRow("port list") << ToInt(C::SerialPortList) << "통신 포트";
        QTest::newRow("a button by its caption") << ToInt(C::StartOverButton) << "처음으로";
    }

    void everyFieldListAndSendButtonHasAName()
    {
        QFETCH(int, id);
        QFETCH(QString, name);
        WindowFixture f;
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(f.Control(static_cast<C>(id)));
        QVERIFY(control != nullptr);
        QCOMPARE(control->text(QAccessible::Name), name);

        // No two controls a user can act on share a name.
        QSet<QString> names;
        for (const ControlTemplate& t : MainWindowTemplate().controls) {
            QWidget* widget = f.Control(t.id);
            // Being reachable with Tab stands for "a user can act on it". Plain labels drop out
            // here, as do template entries for which the window has no widget.
            if (widget == nullptr || (widget->focusPolicy() & Qt::TabFocus) == 0)
                continue;
            const QString controlName = QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
            QVERIFY2(!controlName.isEmpty(), qPrintable(QString::number(ToInt(t.id))));
            QVERIFY2(!names.contains(controlName), qPrintable(controlName));
            names.insert(controlName);
        }
        QCOMPARE(f.Form().windowTitle(), QStringLiteral("Morvane"));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object would be undefined at link time.
MORVANE_GUI_TEST_MAIN(DesktopCitizenTest)
#include "desktop_citizen_test.moc"
