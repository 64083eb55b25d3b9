#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <span>

#include "app/morvane_window.h"

// Answers every message box that opens, remembering its text, so that a test
// can drive handlers that show one and then check what it said.
class MessageBoxCatcher {
public:
    MessageBoxCatcher();
    ~MessageBoxCatcher();
    QStringList texts;
    QStringList captions;
    QList<int> icons;

private:
    QTimer m_poll;
};

// The real main window, started as the program starts it and driven the way
// a user drives it: clicks, typed keys, items chosen from the lists.
class WindowFixture {
public:
    WindowFixture();
    ~WindowFixture();

    MorvaneWindow& Window() { return *m_window; }
    MainFormWidget& Form() { return m_window->Form(); }
    CMorvaneDlg& Dlg() { return m_window->Dlg(); }

    QWidget* Control(ControlId id) { return Form().Control(id); }
    QLineEdit* Edit(ControlId id);
    QComboBox* Combo(ControlId id);

    void Click(ControlId id);
    // Types into an edit or a combo box's field, character by character.
    void Type(ControlId id, const QString& text);
    // Empties an edit as a user would: select all, delete.
    void Clear(ControlId id);
    // Opens the list and clicks the item.
    void Choose(ControlId id, int index);
    QString Text(ControlId id);
    bool Shown(ControlId id) { return Form().IsShown(id); }
    // The IDs of those controls that are shown, in ascending order.
    QList<int> ShownAmong(std::span<const ControlId> ids);

    MessageBoxCatcher messages;

private:
    std::unique_ptr<MorvaneWindow> m_window;
};

QString Qs(const char* utf8);

// The push button of a window that shows this caption.
QPushButton* ButtonLabelled(QWidget& window, const char* caption);

