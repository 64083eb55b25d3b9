#include <QApplication>

#include "app/morvane_app.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    CMorvaneApp theApp;
    theApp.InitInstance();
    return 0;
}
