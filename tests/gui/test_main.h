#pragma once

#include <QApplication>
#include <QTest>

// Every window test runs on the offscreen platform, on a 1920x1080 screen,
// unless a display is named.
#define MORVANE_GUI_TEST_MAIN(TestClass)                         \
    int main(int argc, char* argv[])                             \
    {                                                            \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))      \
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" MORVANE_TEST_SCREEN); \
        QApplication application(argc, argv);                    \
        TestClass test;                                          \
        return QTest::qExec(&test, argc, argv);                  \
    }
