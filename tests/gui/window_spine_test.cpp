// The main window's spine: start-up, the initial view and its reset, the two
// event rules, the keyboard, the system menu and the ways the run ends.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QWheelEvent>
#include <QTest>

#include <functional>

#include "app/morvane_app.h"
#include "form/layout.h"
#include "gui/test_main.h"
#include "gui/udp_peer.h"
#include "ui/traffic_log_window.h"
#include "gui/window_fixture.h"
#include "ui/width_limit_validator.h"
#include "ui/about_box.h"

namespace {

// Runs trigger; if it opens the About box, returns the box's texts and closes it.
QStringList CaptureAboutBox(const std::function<void()>& trigger)
{
    // The trigger may block in the box's own modal event loop, so the reader is queued before it
    // runs. The timer then fires inside that loop, collects the texts and closes the box, which
    // lets the trigger return.
    QStringList seen;
    QTimer::singleShot(50, [&seen] {
        // With no modal widget, or a modal one of another type, the cast gives null and the list
        // stays empty; callers read an empty list as "no About box".
        if (auto* about = dynamic_cast<CAboutDlg*>(QApplication::activeModalWidget())) {
            // The title goes in first, so callers can find it at index 0; labels and buttons
            // follow in the order the toolkit finds them.
            seen << about->windowTitle();
            for (QLabel* label : about->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    seen << label->text();
            for (QPushButton* button : about->findChildren<QPushButton*>())
                seen << button->text();
            about->accept();
        }
    });
    trigger();
    // When the trigger opens nothing it returns at once with the timer still pending. Waiting 100
    // ms outlasts the 50 ms timer, which holds a reference to the local list and must fire before
    // this function returns.
    QTest::qWait(100);
    return seen;
}

// Everything a reset is meant to restore or keep, in one comparable text.
QString Snapshot(WindowFixture& f)
{
    QStringList parts;
    for (const ControlTemplate& c : MainWindowTemplate().controls) {
        if (c.id == ControlId::None)
            continue;
        const Rect r = f.Form().GetRect(c.id);
        parts << QStringLiteral("%1:%2:%3:%4:%5,%6,%7,%8")
                     .arg(ToInt(c.id))
                     .arg(f.Shown(c.id))
                     .arg(f.Text(c.id))
                     .arg(f.Form().GetSelection(c.id))
                     .arg(r.left)
                     .arg(r.top)
                     .arg(r.right)
                     .arg(r.bottom);
    }
    const WorkingState& d = f.Dlg().State();
    parts << QStringLiteral("state:%1,%2,%3,%4,%5,%6")
                 .arg(d.m_nProductKind)
                 .arg(d.m_nModel)
                 .arg(d.m_nLinkMode)
                 .arg(d.m_nBaudIndex)
                 .arg(d.m_nMode)
                 .arg(d.m_bSerialOpen);
    return parts.join('\n');
}

// Checks shown controls against the layout table's own shownAfterReset flag, then the texts and
// state values a reset sets. A failed check returns from this helper only: the test is marked
// failed, but its remaining lines still run.
void VerifyInitialView(WindowFixture& f)
{
    for (const ControlTemplate& c : MainWindowTemplate().controls) {
        if (c.id == ControlId::None)
            continue;
        QVERIFY2(f.Shown(c.id) == c.shownAfterReset, qPrintable(QStringLiteral("control %1").arg(ToInt(c.id))));
    }
    for (ControlId row : kCommandRows)
        QCOMPARE(f.Text(row), QString());
    QCOMPARE(f.Text(ControlId::TargetAddr), QStringLiteral("192.168.0.8"));
    QCOMPARE(f.Dlg().State().m_nProductKind, 100);
    QCOMPARE(f.Dlg().State().m_nModel, 100);
    QCOMPARE(f.Dlg().State().m_nLinkMode, 100);
    QCOMPARE(f.Dlg().State().m_nBaudIndex, 5);
    QCOMPARE(f.Dlg().State().m_nMode, 1);
    QCOMPARE(f.Dlg().State().m_bSerialOpen, 0);
}

}  // namespace

class WindowSpineTest : public QObject {
    Q_OBJECT

private slots:
    void startUpShowsTheInitialView()
    {
        WindowFixture f;
        VerifyInitialView(f);
        for (const ControlTemplate& c : MainWindowTemplate().controls)
            if (c.kind == ControlKind::ComboBox) {
                // The lists are filled at start-up but nothing is chosen in them: index -1 with a
                // full item count.
                QCOMPARE(f.Combo(c.id)->currentIndex(), -1);
                QCOMPARE(f.Combo(c.id)->count(), static_cast<int>(ItemList(c.id).size()));
            }
        // The Tab test starts from this focus, so a change here shifts its expected order too.
        QCOMPARE(QApplication::focusWidget(), f.Control(ControlId::GatewayButton));
        QCOMPARE(f.Text(ControlId::IpSetButton), Qs("IP 설정"));
    }

    void tabFollowsTheLayoutOrderOverVisibleControls()
    {
        WindowFixture f;
        // Ten presses should give these ten IDs in this order. A Tab that lands on something
        // outside the layout table adds nothing to the visited list, which then comes out short
        // and fails the comparison.
        const QList<int> expected{1002, 1004, 1008, 1011, 1015, 1016, 1017, 1018, 1019, 1021};
        QList<int> visited;
        for (int i = 0; i < expected.size(); ++i) {
            // The key goes to whichever widget has the focus now, so each press carries on from
            // where the last one landed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            for (const ControlTemplate& c : MainWindowTemplate().controls)
                if (c.id != ControlId::None && f.Control(c.id) == QApplication::focusWidget())
                    visited << ToInt(c.id);
        }
        QCOMPARE(visited, expected);
    }

    void referenceRectanglesAreTheLayoutPlaces()
    {
        WindowFixture f;
        // Taken before any view moved the controls, and never changed since.
        f.Click(ControlId::GatewayButton);
        // A list's closed height follows its font, which the reset enlarges; its place does not change.
        const Rect canSpeed = f.Form().GetRect(ControlId::CanSpeed);
        // Left, top and width are compared one by one because the height may differ; the edit
        // below has no such exception and is compared as a whole rectangle.
        QCOMPARE(canSpeed.left, f.Dlg().View().LayoutRect(ControlId::CanSpeed).left);
        QCOMPARE(canSpeed.top, f.Dlg().View().LayoutRect(ControlId::CanSpeed).top);
        QCOMPARE(canSpeed.Width(), f.Dlg().View().LayoutRect(ControlId::CanSpeed).Width());
        QCOMPARE(f.Form().GetRect(ControlId::TargetAddr), f.Dlg().View().LayoutRect(ControlId::TargetAddr));
        QVERIFY(f.Dlg().View().LayoutRect(ControlId::ProtocolText).Width() > 0);
        QCOMPARE(f.Dlg().View().LayoutRect(ControlId::CanSpeed).left, f.Form().GetRect(ControlId::NewAddr).left);
    }

    void startOverRestoresTheInitialViewAndKeepsWhatItShould()
    {
        WindowFixture f;
        f.Click(ControlId::GatewayButton);
        f.Type(ControlId::NewAddr, "10.1.2.3");
        // Typing adds to the text already in the field, so the default address has to be cleared
        // first.
        f.Clear(ControlId::TargetAddr);
        f.Type(ControlId::TargetAddr, "gateway.example");
        f.Type(ControlId::CommandRow5, "AA BB");
        f.Choose(ControlId::CanSpeed, 3);
        // Switching to the other view with the gateway fields filled in leaves values behind in
        // both views, so the reset has something to restore and something to keep in each.
        f.Click(ControlId::FieldDeviceButton);
        f.Choose(ControlId::Mode, 3);
        f.Type(ControlId::Count, "7");
        f.Choose(ControlId::Route, 0);

        f.Click(ControlId::StartOverButton);
        VerifyInitialView(f);
        // Kept: selections, the hidden fields' texts, the moved controls' places.
        QCOMPARE(f.Text(ControlId::NewAddr), QStringLiteral("10.1.2.3"));
        QCOMPARE(f.Text(ControlId::Count), QStringLiteral("7"));
        QCOMPARE(f.Combo(ControlId::Mode)->currentIndex(), 3);
        QCOMPARE(f.Combo(ControlId::CanSpeed)->currentIndex(), 3);
        // The address field does not go back to its layout place: its top stays 10 pixels under
        // its own layout bottom. With a layout bottom of 40, for example, the top would be 50.
        QCOMPARE(f.Form().GetRect(ControlId::TargetAddr).top, f.Dlg().View().LayoutRect(ControlId::TargetAddr).bottom + 10);

        // A second reset must change nothing. Comparing whole snapshots also covers places,
        // selections and state values that the checks above do not name.
        const QString once = Snapshot(f);
        f.Click(ControlId::StartOverButton);
        QCOMPARE(Snapshot(f), once);
    }

    void settingAnEditFromCodeRunsItsHandlerAtOnceEvenWhenUnchanged()
    {
        WindowFixture f;
        f.Click(ControlId::GatewayButton);
        QCOMPARE(f.Text(ControlId::NewAddr), QString());
        // This marker text makes the handler's run visible: it can only vanish if the next call,
        // which leaves the address text as it was, still runs the handler that rewrites row 1.
        f.Form().SetText(ControlId::CommandRow1, "unchanged by the next line?");
        f.Form().SetText(ControlId::NewAddr, "");  // same empty text
        QCOMPARE(f.Text(ControlId::CommandRow1), QStringLiteral("FC 01 "));
        f.Form().SetText(ControlId::NewAddr, "1.2.3.4");
        QCOMPARE(f.Text(ControlId::CommandRow1), QStringLiteral("FC 01 01 02 03 04 "));
    }

    // Handlers read an edit from a copy the form keeps; every way its text
    // can change must reach that copy.
    void handlersReadAnEditsTextAfterEveryKindOfChange()
    {
        WindowFixture f;
        f.Click(ControlId::FieldDeviceButton);
        const ControlId row = ControlId::CommandRow2;
        QLineEdit* edit = f.Edit(row);
        edit->setFocus();
        // The order matters, as each change works on the text the one before it left. Undo needs
        // the paste, redo needs the undo, and cut takes the first three characters of the redone
        // text, turning "20 00 45 0C" into "00 45 0C".
        const std::pair<const char*, std::function<void()>> changes[] = {
            {"typed", [&] { f.Type(row, "20 00 05"); }},
            {"backspace", [&] { QTest::keyClick(edit, Qt::Key_Backspace); }},
            {"pasted over all",
             [&] {
                 QApplication::clipboard()->setText(QStringLiteral("20 00 45 0C"));
                 edit->selectAll();
                 QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
             }},
            {"undone", [&] { QTest::keySequence(edit, QKeySequence::Undo); }},
            {"redone", [&] { QTest::keySequence(edit, QKeySequence::Redo); }},
            {"cut",
             [&] {
                 edit->setSelection(0, 3);
                 QTest::keySequence(edit, QKeySequence::Cut);
             }},
            {"set by the program", [&] { f.Form().SetText(row, "20 00 05 00"); }},
            {"changed by the toolkit alone", [&] { edit->insert(QString::fromUtf8(" 가")); }},
        };
        for (const auto& [what, change] : changes) {
            const QString before = edit->text();
            change();
            // A change that did nothing would let the comparison below pass without testing
            // anything, so the text must first be seen to differ.
            QVERIFY2(edit->text() != before, what);
            QCOMPARE(QString::fromStdString(f.Form().GetText(row)), edit->text());
        }
        // A bounded read never splits a character: "가" takes three bytes.
        f.Form().SetText(row, "20 가");
        // "20 " is three bytes and the next character would end at byte six. A limit of 4 falls
        // inside that character and gives back only the three bytes before it; a limit of 6 takes
        // it whole.
        QCOMPARE(f.Form().GetText(row, 4), std::string("20 "));
        QCOMPARE(f.Form().GetText(row, 6), std::string("20 가"));
    }

    void settingASelectionFromCodeRunsNothingAndAUsersChoiceDoes()
    {
        WindowFixture f;
        f.Click(ControlId::GatewayButton);
        // Row 1 shows whether the selection handler ran: it stays empty after this call and is
        // filled once the user chooses.
        f.Form().SetSelection(ControlId::CanSpeed, 3);
        QCOMPARE(f.Text(ControlId::CommandRow1), QString());
        f.Choose(ControlId::CanSpeed, 3);  // the same item, chosen by the user
        // The last byte is the chosen index, so item 3 gives 03 and one step down with the
        // keyboard gives 04.
        QCOMPARE(f.Text(ControlId::CommandRow1), QStringLiteral("FC 02 03"));
        // The keyboard chooses too.
        f.Combo(ControlId::CanSpeed)->setFocus();
        QTest::keyClick(f.Combo(ControlId::CanSpeed), Qt::Key_Down);
        QCOMPARE(f.Text(ControlId::CommandRow1), QStringLiteral("FC 02 04"));
    }

    void theWheelTurnsOnlyAFocusedList()
    {
        WindowFixture f;
        f.Click(ControlId::GatewayButton);
        QComboBox* canSpeed = f.Combo(ControlId::CanSpeed);
        // The focus is put on another field first, so the first turn meets a list without it.
        f.Control(ControlId::NewAddr)->setFocus();
        auto turn = [&] {
            const QPoint centre = canSpeed->rect().center();
            // An angle of -120 is one notch towards the user, which moves a list one item down,
            // here from -1 to 0. The event is sent straight to the list and handled before
            // sendEvent returns, so the results can be checked at once.
            QWheelEvent wheel(centre, canSpeed->mapToGlobal(centre), {}, QPoint(0, -120), Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(canSpeed, &wheel);
        };
        turn();
        QCOMPARE(canSpeed->currentIndex(), -1);
        QCOMPARE(f.Text(ControlId::CommandRow1), QString());
        canSpeed->setFocus();
        turn();
        QCOMPARE(canSpeed->currentIndex(), 0);
        QCOMPARE(f.Text(ControlId::CommandRow1), QStringLiteral("FC 02 00"));
    }

    void typingAnItemsTextIntoAListChoosesNothing()
    {
        WindowFixture f;
        f.Click(ControlId::GatewayButton);
        f.Clear(ControlId::CanSpeed);
        f.Type(ControlId::CanSpeed, "1M");
        QTest::keyClick(f.Combo(ControlId::CanSpeed), Qt::Key_Return);
        f.Control(ControlId::NewAddr)->setFocus();  // leaving the field chooses nothing either
        QCOMPARE(f.Text(ControlId::CommandRow1), QString());
        QCOMPARE(f.Combo(ControlId::CanSpeed)->currentIndex(), -1);
        // An editable Qt combo box may by default add typed text as a new item on Return, so the
        // count is checked as well as the selection.
        QCOMPARE(f.Combo(ControlId::CanSpeed)->count(), 7);
    }

    void enterAndEscapeAreOrdinaryKeys()
    {
        WindowFixture f;
        f.Type(ControlId::CommandRow1, "FC 02 06");
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(f.Control(ControlId::CommandRow1), key);
        // A focused send button is not pressed by Enter either: no route is
        // chosen, so a press would have shown a message.
        f.Control(ControlId::SendRow1)->setFocus();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(f.Control(ControlId::SendRow1), key);
        // Gives a message that is shown from the event loop time to appear before its absence is
        // checked.
        QTest::qWait(50);
        QVERIFY(f.messages.texts.isEmpty());
        QVERIFY(f.Form().isVisible());
        // An empty result means the run has not been ended; Escape in particular must not close
        // the window as it would an ordinary dialog.
        QVERIFY(!f.Form().RunResult());
        QCOMPARE(f.Text(ControlId::CommandRow1), QStringLiteral("FC 02 06"));

        QTest::keyClick(f.Control(ControlId::SendRow1), Qt::Key_Space);  // the button's own key
        QTest::qWait(50);
        // The message proves the button does work by its own key, so the silence after Enter and
        // Escape above is not that of a dead button.
        QCOMPARE(f.messages.texts, QStringList{Qs("연결방법을 선택해 주시기 바랍니다.")});
    }

    void messageBoxesCarryTheProgramNameAndNoIcon()
    {
        WindowFixture f;
        f.Click(ControlId::SendRow3);
        QTest::qWait(50);
        QCOMPARE(f.messages.captions, QStringList{QStringLiteral("test_window_spine")});
        QCOMPARE(f.messages.icons, QList<int>{QMessageBox::NoIcon});
    }

    void systemCommands16To31OpenTheAboutBox_data()
    {
        QTest::addColumn<unsigned>("command");
        QTest::addColumn<bool>("opensAbout");
        // The rows sit on the edges of the range. 16 is 0x10 and 31 is 0x1F, which are equal once
        // the low four bits are dropped, while 32 is 0x20 and falls outside.
        QTest::newRow("16") << 16u << true;
        QTest::newRow("31") << 31u << true;
        QTest::newRow("32") << 32u << false;
        QTest::newRow("minimise") << 0xF020u << false;
    }

    void systemCommands16To31OpenTheAboutBox()
    {
        QFETCH(unsigned, command);
        QFETCH(bool, opensAbout);
        WindowFixture f;
        const QStringList about = CaptureAboutBox([&] { f.Dlg().OnSysCommand(command); });
        if (opensAbout) {
            // value(0) gives an empty string for an empty list, so a box that never opened fails
            // the comparison instead of stopping the program.
            QCOMPARE(about.value(0), Qs("Morvane 정보"));
            QVERIFY(about.contains(Qs("Morvane, 버전 1.0")));
            QVERIFY(about.contains(Qs("확인")));
        } else {
            QVERIFY(about.isEmpty());
        }
        QVERIFY(!f.Form().RunResult());
    }

    void systemMenuOpensWithAltSpaceAndARightClickOnTheBackground()
    {
        WindowFixture f;
        QMenu* menu = f.Form().SystemMenu();
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.last()->text(), Qs("Morvane 정보(&A)..."));
        QVERIFY(actions.at(actions.size() - 2)->isSeparator());

        QTest::keyClick(&f.Form(), Qt::Key_Space, Qt::AltModifier);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        // The background below the title label, away from every control.
        const QPoint background(f.Form().width() / 2, 8);
        QWidget* under = f.Form().childAt(background);
        QVERIFY(under != nullptr);
        QTest::mouseClick(under, Qt::RightButton, {}, under->mapFrom(&f.Form(), background));
        QTRY_VERIFY(menu->isVisible());
        const QStringList about = CaptureAboutBox([&] { actions.last()->trigger(); });
        menu->hide();
        QVERIFY(about.contains(Qs("Morvane, 버전 1.0")));
    }

    // Alt+Space is the system menu's key, never a press of the focused send
    // button: not when the menu opens, nor when the window is not the active
    // one (as after a file dialog closed where no window manager runs), when
    // the key reaches the button itself.
    void altSpaceNeverPressesAFocusedSendButton()
    {
        // The peer exists before the window does anything, so a datagram sent by an unwanted press
        // would be collected.
        UdpPeer gateway;
        WindowFixture f;
        f.Click(ControlId::GatewayButton);
        f.Click(ControlId::CanSetButton);
        QWidget* send = f.Control(ControlId::SendRow1);
        send->setFocus();
        QTRY_VERIFY(send->hasFocus());
        QMenu* menu = f.Form().SystemMenu();
        // The key goes to the native window rather than to a widget, so it takes the toolkit's
        // whole delivery path, on which the focused button could receive it.
        QTest::keyClick(f.Form().windowHandle(), Qt::Key_Space, Qt::AltModifier);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        // Opening a second window takes activation away from the form while its send button
        // remains the focus within it.
        TrafficLogWindow& other = f.Window().ShowTrafficLog();
        QTRY_VERIFY(other.isActiveWindow());
        QTest::keyClick(f.Form().windowHandle(), Qt::Key_Space, Qt::AltModifier);
        QCOMPARE(Payloads(gateway.Collect()), QList<QByteArray>{});
        // Space alone still presses it, as it always does.
        QTest::keyClick(f.Form().windowHandle(), Qt::Key_Space);
        // The two datagrams show that this button could send all along, so the empty collection
        // above was due to Alt and not to a missing route or an empty row.
        QCOMPARE(Payloads(gateway.Collect()).size(), 2);
    }

    void theRunEndsWithoutAPrompt_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("result");
        // The first number picks the way of ending in the switch below, the second is the expected
        // result: 1 for the window's exit button, 2 for the three ways of closing the window.
        QTest::newRow("종료") << 0 << 1;
        QTest::newRow("close item") << 1 << 2;
        QTest::newRow("Alt+F4") << 2 << 2;
        QTest::newRow("desktop close request") << 3 << 2;
    }

    void theRunEndsWithoutAPrompt()
    {
        QFETCH(int, how);
        QFETCH(int, result);
        WindowFixture f;
        switch (how) {
        case 0: f.Click(ControlId::ExitButton); break;
        case 1: f.Form().SystemMenu()->actions().at(1)->trigger(); break;
        case 2: QTest::keyClick(&f.Form(), Qt::Key_F4, Qt::AltModifier); break;
        default: f.Form().close(); break;
        }
        // Comparing with a filled optional also fails when the run has not ended at all.
        QCOMPARE(f.Form().RunResult(), std::optional<int>(result));
        QVERIFY(!f.Form().isVisible());
        QVERIFY(f.messages.texts.isEmpty());
    }

    void theProgramRunsOnceAndEndsWithExit()
    {
        // InitInstance holds the whole run, so the click that ends it must be queued beforehand.
        // The timer fires in the run's event loop, finds the visible main form among the top-level
        // widgets and presses its exit button.
        QTimer::singleShot(100, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* form = qobject_cast<MainFormWidget*>(w); form && form->isVisible())
                    qobject_cast<QPushButton*>(form->Control(ControlId::ExitButton))->click();
        });
        CMorvaneApp app;
        QCOMPARE(app.InitInstance(), false);
    }

    void editsStopTakingCharactersAtTheVisibleWidth()
    {
        WindowFixture f;
        f.Click(ControlId::GatewayButton);
        const QString longText(200, QLatin1Char('8'));
        f.Type(ControlId::NewAddr, longText);
        const int taken = f.Text(ControlId::NewAddr).size();
        // More than 3 shows that typing was accepted, and fewer than 200 that it was stopped.
        QVERIFY(taken > 3 && taken < 200);
        // Exactly as many as the field shows, measured as it draws them: one more would not fit.
        const QLineEdit* field = f.Edit(ControlId::NewAddr);
        const int room = WidthLimitValidator::VisibleTextWidth(field);
        QVERIFY(field->fontMetrics().horizontalAdvance(f.Text(ControlId::NewAddr)) <= room);
        QVERIFY(field->fontMetrics().horizontalAdvance(f.Text(ControlId::NewAddr) + QLatin1Char('8')) > room);
        // A paste is held to the same width.
        f.Clear(ControlId::CommandRow2);
        QApplication::clipboard()->setText(longText);
        f.Edit(ControlId::CommandRow2)->paste();
        QVERIFY(f.Text(ControlId::CommandRow2).size() < 200);
        // 1005 scrolls instead.
        f.Type(ControlId::TargetAddr, longText);
        QCOMPARE(f.Text(ControlId::TargetAddr).size(), 11 + 200);
        // Text set by the program is never cut, and the user may still delete from it.
        f.Form().SetText(ControlId::CommandRow4, longText.toStdString());
        QCOMPARE(f.Text(ControlId::CommandRow4), longText);
        f.Control(ControlId::CommandRow4)->setFocus();
        QTest::keyClick(f.Control(ControlId::CommandRow4), Qt::Key_Backspace);
        // One deletion takes 200 to 199 although the text is still too wide. The next typed
        // character is refused for that same width, so the length remains 199.
        QCOMPARE(f.Text(ControlId::CommandRow4).size(), 199);
        QTest::keyClick(f.Control(ControlId::CommandRow4), Qt::Key_1);
        QCOMPARE(f.Text(ControlId::CommandRow4).size(), 199);
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file has
// no header for it to be built from.
MORVANE_GUI_TEST_MAIN(WindowSpineTest)
#include "window_spine_test.moc"
