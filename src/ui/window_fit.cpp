#include "ui/window_fit.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

#include <algorithm>

void PlaceOnItsScreen(QWidget* window, const WindowFit& fit)
{
    QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    // The frame's own margins (a title bar drawn by the window manager) count
    // once the window is shown; before, the frame is the widget.
    const QRect frame = window->frameGeometry();
    const QSize margins = frame.size() - window->size();
    const QSize room = area.size() - margins;
    const QSize fits = fit ? fit(room) : window->size().boundedTo(room);
    if (fits != window->size() && window->minimumSize().width() <= fits.width() &&
        window->minimumSize().height() <= fits.height())
        window->resize(fits);
    QRect placed(QPoint(0, 0), window->size() + margins);
    placed.moveCenter(area.center());
    placed.moveLeft(std::max(placed.left(), area.left()));
    placed.moveTop(std::max(placed.top(), area.top()));
    window->move(placed.topLeft());
}

namespace {

void KeepOnItsScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (screen != nullptr && !screen->availableGeometry().contains(window->frameGeometry()))
        PlaceOnItsScreen(window);
}

}  // namespace

void ShowOnItsScreen(QWidget* window, bool place)
{
    if (place)
        PlaceOnItsScreen(window);
    window->show();
    window->raise();
    window->activateWindow();
    if (!place)
        return;
    KeepOnItsScreen(window);
    // A window manager's frame may come a moment later.
    QTimer::singleShot(0, window, [window] { KeepOnItsScreen(window); });
}

void CloseOnEscape(QWidget* window)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, &QWidget::close);
}
