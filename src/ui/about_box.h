#pragma once

#include <QDialog>

// "Morvane 정보": the icon, the version, a copyright line and "확인", laid out
// from its own template in dialog units.
class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* owner);
};
