#pragma once

#include <QString>

class QWidget;

// The program's name as every message box shows it: the program file's name
// without its extension.
QString ApplicationCaption();

// A modal box owned by the window: the text, one "확인" button, no icon.
void ShowMessageBox(QWidget* owner, const QString& text);
