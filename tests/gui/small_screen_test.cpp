// Windows on screens too small for them: run on a 1024x768 screen at scale 1
// and on a 1920x1080 one at twice the scale (QT_SCALE_FACTOR=2, a 4K
// laptop's), where the main window's layout is taller than the screen.
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "form/dialog_units.h"
#include "form/layout.h"
#include "gui/test_main.h"
#include "gui/window_fixture.h"
#include "ui/apply_set_window.h"
#include "ui/look.h"
#include "ui/port_settings_window.h"
#include "ui/traffic_log_window.h"

namespace {

QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The window's title (its frame, or its top edge where it has none) and its
// whole frame on the screen.
void CheckOnScreen(QWidget& window)
{
    QTRY_VERIFY(window.isVisible());
    const QRect frame = window.frameGeometry();
    QVERIFY2(Area().contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                    .arg(frame.x())
                                                    .arg(frame.y())
                                                    .arg(frame.width())
                                                    .arg(frame.height())
                                                    .arg(Area().width())
                                                    .arg(Area().height())));
}

// After the scroll area brings the widget into view, it is whole inside the window.
bool Reachable(QScrollArea& scroll, QWidget& widget)
{
    scroll.ensureWidgetVisible(&widget, 8, 8);
    QCoreApplication::processEvents();
    const QRect inViewport(widget.mapTo(scroll.viewport(), QPoint(0, 0)), widget.size());
    return scroll.viewport()->rect().contains(inViewport);
}

}  // namespace

class SmallScreenTest : public QObject {
    Q_OBJECT

private slots:
    void theMainWindowFitsTheScreenAndScrollsToEveryControl()
    {
        WindowFixture f;
        CheckOnScreen(f.Form());
        const DialogTemplate& layout = MainWindowTemplate();
        const QSize whole(DialogXToPixels(layout.width, BaseUnitsOf(f.Form().font())),
                          DialogYToPixels(layout.height, BaseUnitsOf(f.Form().font())));
        auto* scroll = f.Form().findChild<QScrollArea*>();
        // Where the layout fits, the window is the layout and nothing scrolls.
        if (whole.width() <= Area().width() && whole.height() <= Area().height()) {
            QVERIFY(scroll == nullptr);
            QCOMPARE(f.Form().size(), whole);
            return;
        }
        QVERIFY(scroll != nullptr);
        // The layout's places stay as the table gives them, inside the canvas;
        // it scrolls only the way it must.
        const QSize canvas = scroll->widget()->size();
        QCOMPARE(canvas, whole);
        const QScrollBar* down = scroll->verticalScrollBar();
        const QScrollBar* across = scroll->horizontalScrollBar();
        QCOMPARE(down->isVisible(), canvas.height() > Area().height());
        QCOMPARE(across->isVisible(), canvas.width() + (down->isVisible() ? down->width() : 0) > Area().width());
        int shown = 0;
        for (const ControlTemplate& control : layout.controls) {
            if (!control.shownAfterReset || control.id == ControlId::None)
                continue;
            QWidget* widget = f.Control(control.id);
            QVERIFY(widget != nullptr);
            QVERIFY2(Reachable(*scroll, *widget),
                     qPrintable(QStringLiteral("control %1 at %2,%3 %4x%5 in %6x%7")
                                    .arg(ToInt(control.id))
                                    .arg(widget->x())
                                    .arg(widget->y())
                                    .arg(widget->width())
                                    .arg(widget->height())
                                    .arg(scroll->viewport()->width())
                                    .arg(scroll->viewport()->height())));
            ++shown;
        }
        QVERIFY(shown > 0);

        // The keyboard brings the focused control into view without the scroll bars.
        scroll->verticalScrollBar()->setValue(0);
        QWidget* last = f.Control(ControlId::SendRow8);
        last->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        const QRect inViewport(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
        QVERIFY(scroll->viewport()->rect().contains(inViewport));
    }

    void theOtherWindowsFitTheScreenWithTheirButtonsReachable()
    {
        WindowFixture f;
        PortSettingsWindow& ports = f.Window().ShowPortSettings();
        CheckOnScreen(ports);
        for (QPushButton* button : ports.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
            const QRect inWindow(button->mapTo(&ports, QPoint(0, 0)), button->size());
            QVERIFY2(ports.rect().contains(inWindow), qPrintable(button->text()));
        }
        ports.close();
        TrafficLogWindow& log = f.Window().ShowTrafficLog();
        CheckOnScreen(log);
        log.close();
        ApplySetWindow& apply = f.Window().ShowApplySet();
        CheckOnScreen(apply);
        apply.close();
    }
};

MORVANE_GUI_TEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
