/*
 * Runs a modal plain-text box whose single button is also the default and the escape button,
 * titled after the running program's file.
 */
#include "ui/message_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

void RunBox(QWidget* owner, QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(owner);
    box.setIcon(icon);
    box.setWindowTitle(ApplicationCaption());
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(QStringLiteral("확인"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

}  // namespace

// Only the last suffix goes: a file named tool.v2.exe gives tool.v2.
QString ApplicationCaption() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

void ShowMessageBox(QWidget* owner, const QString& text) { RunBox(owner, QMessageBox::NoIcon, text); }
