#include "gui/window_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <algorithm>

QString Qs(const char* utf8) { return QString::fromUtf8(utf8); }

MessageBoxCatcher::MessageBoxCatcher()
{
    m_poll.setInterval(5);
    QObject::connect(&m_poll, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box can still be active at the next 5 ms tick; the property marks it as recorded, so
        // its text is listed once.
        if (box == nullptr || box->property("morvaneCaught").toBool())
            return;
        box->setProperty("morvaneCaught", true);
        texts << box->text();
        captions << box->windowTitle();
        icons << static_cast<int>(box->icon());
        // The click waits for the next event loop pass, after this handler has returned. With the
        // box as context, the call is dropped if the box is destroyed first.
        QTimer::singleShot(0, box, [box] { box->buttons().first()->click(); });
    });
    m_poll.start();
}

MessageBoxCatcher::~MessageBoxCatcher() { m_poll.stop(); }

WindowFixture::WindowFixture() : m_window(std::make_unique<MorvaneWindow>())
{
    m_window->ShowCentred();
    QApplication::setActiveWindow(&m_window->Form());
    // Under Xvfb a window is exposed at once; one that is not shows in the test that clicks it.
    if (!QTest::qWaitForWindowExposed(&m_window->Form()))
        qWarning("the window was not exposed in time");
}

WindowFixture::~WindowFixture() = default;

QLineEdit* WindowFixture::Edit(ControlId id)
{
    // An ID that is not a line edit must name an editable combo box, whose inner field is
    // returned.
    if (auto* edit = qobject_cast<QLineEdit*>(Control(id)))
        return edit;
    return Combo(id)->lineEdit();
}

QComboBox* WindowFixture::Combo(ControlId id) { return qobject_cast<QComboBox*>(Control(id)); }

void WindowFixture::Click(ControlId id)
{
    auto* button = qobject_cast<QPushButton*>(Control(id));
    QVERIFY2(button != nullptr && button->isVisible(), "the button to click is on screen");
    QTest::mouseClick(button, Qt::LeftButton);
}

void WindowFixture::Type(ControlId id, const QString& text)
{
    QWidget* target = Control(id);
    target->setFocus();
    QTest::keyClicks(target, text);
}

void WindowFixture::Clear(ControlId id)
{
    QLineEdit* edit = Edit(id);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
}

void WindowFixture::Choose(ControlId id, int index)
{
    QComboBox* combo = Combo(id);
    QVERIFY2(combo != nullptr && combo->isVisible(), "the list to choose from is on screen");
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const QModelIndex item = combo->model()->index(index, 0);
    // Scroll first: visualRect is in viewport coordinates, and an item outside the visible part
    // could not be hit by the click.
    view->scrollTo(item);
    const QPoint centre = view->visualRect(item).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
}

QString WindowFixture::Text(ControlId id) { return QString::fromStdString(Form().GetText(id)); }

QList<int> WindowFixture::ShownAmong(std::span<const ControlId> ids)
{
    QList<int> shown;
    for (ControlId id : ids)
        if (Shown(id))
            shown << ToInt(id);
    std::sort(shown.begin(), shown.end());
    return shown;
}

QPushButton* ButtonLabelled(QWidget& window, const char* caption)
{
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8(caption))
            return button;
    return nullptr;
}
