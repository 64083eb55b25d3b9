// Morvane started exactly as the program starts, ended after its first paint.
#include <QApplication>

#include "app/morvane_app.h"
#include "bench/first_paint_probe.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    FirstPaintProbe probe;
    application.installEventFilter(&probe);
    CMorvaneApp theApp;
    theApp.InitInstance();
    return 0;
}
