/*
 * Collects Qt's messages in a file-level list while a guard lives. A fatal one ends the process
 * with a line built from that list; otherwise the guard's destructor replays it. The list and the
 * saved handler are shared, so two guards must not overlap.
 */
#include "app/display_start_guard.h"

#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

QStringList& Held()
{
    static QStringList messages;
    return messages;
}

QtMessageHandler g_previous = nullptr;

void HoldOrGiveUp(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        Held() << message;
        return;
    }
    const QByteArray line = DisplayFailureLine(Held()).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
    (void)context;
    // Skips exit handlers and static destructors, which would run with QApplication half built;
    // returning instead would let Qt abort.
    _exit(1);
}

}  // namespace

QString DisplayFailureLine(const QStringList& said)
{
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    QString what = !display.isEmpty() ? QStringLiteral("the display '%1'").arg(display)
                 : !wayland.isEmpty() ? QStringLiteral("the Wayland display '%1'").arg(wayland)
                                      : QStringLiteral("the window system");
    QString reason = said.isEmpty() ? QStringLiteral("no window system answers") : said.first().simplified();
    for (QChar& c : reason)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    // Both texts go in through one arg call, so a "%2" inside the display name stays plain text.
    return QStringLiteral("morvane: cannot open %1 (%2); start it, or unset DISPLAY, WAYLAND_DISPLAY and "
                          "QT_QPA_PLATFORM to run on the offscreen platform")
        .arg(what, reason);
}

DisplayStartGuard::DisplayStartGuard() { g_previous = qInstallMessageHandler(HoldOrGiveUp); }

DisplayStartGuard::~DisplayStartGuard()
{
    // Restored first, or each replayed message would be added to the list being walked.
    qInstallMessageHandler(g_previous);
    for (const QString& message : Held())
        qWarning("%s", qUtf8Printable(message));
    Held().clear();
}
