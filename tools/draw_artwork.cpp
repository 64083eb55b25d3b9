// Draws Morvane's own picture (a gateway above a CAN bus with three field
// devices) and its application icon, into the resources folder.
// Run: draw_artwork <resources-dir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

void DrawDevice(QPainter& p, const QRectF& box, const QColor& body, const QColor& led)
{
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, body.lighter(130));
    shade.setColorAt(1, body.darker(115));
    p.setPen(QPen(body.darker(170), 1));
    p.setBrush(shade);
    p.drawRoundedRect(box, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(led);
    p.drawEllipse(QPointF(box.right() - 5, box.top() + 5), 2, 2);
}

QImage DrawPicture()
{
    QImage image(117, 145, QImage::Format_ARGB32);
    image.fill(QColor(160, 230, 230));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The network cable from above into the gateway.
    p.setPen(QPen(QColor(40, 70, 120), 2));
    p.drawLine(QPointF(58.5, 4), QPointF(58.5, 18));
    // The gateway.
    DrawDevice(p, QRectF(30, 18, 57, 32), QColor(40, 90, 170), QColor(90, 240, 110));
    p.setPen(Qt::white);
    QFont font;
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(30, 22, 57, 24), Qt::AlignCenter, QStringLiteral("510"));

    // The CAN bus: two twisted lines across, terminated at both ends.
    p.setPen(QPen(QColor(200, 110, 20), 2));
    p.drawLine(QPointF(58.5, 50), QPointF(58.5, 80));
    p.drawLine(QPointF(10, 80), QPointF(107, 80));
    p.setPen(QPen(QColor(40, 40, 40), 1.4));
    p.drawLine(QPointF(10, 84), QPointF(107, 84));
    p.setBrush(QColor(60, 60, 60));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(6, 77, 4, 10));
    p.drawRect(QRectF(107, 77, 4, 10));

    // Three field devices hanging on the bus.
    const QColor bodies[] = {QColor(30, 140, 100), QColor(150, 60, 140), QColor(190, 120, 30)};
    const char* names[] = {"520", "530", "540"};
    for (int i = 0; i < 3; ++i) {
        const double x = 12 + i * 34.5;
        p.setPen(QPen(QColor(200, 110, 20), 1.6));
        p.drawLine(QPointF(x + 13, 80), QPointF(x + 13, 100));
        DrawDevice(p, QRectF(x, 100, 27, 30), bodies[i], QColor(255, 220, 60));
        p.setPen(Qt::white);
        font.setPixelSize(8);
        p.setFont(font);
        p.drawText(QRectF(x, 108, 27, 16), Qt::AlignCenter, QString::fromLatin1(names[i]));
    }
    return image;
}

QImage DrawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);

    // A cyan tile with a gateway node feeding three devices on a bus.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(160, 230, 230));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setPen(QPen(QColor(200, 110, 20), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 26), QPointF(32, 40));
    p.drawLine(QPointF(12, 40), QPointF(52, 40));
    for (double x : {14.0, 32.0, 50.0})
        p.drawLine(QPointF(x, 40), QPointF(x, 46));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 90, 170));
    p.drawRoundedRect(QRectF(18, 10, 28, 18), 4, 4);
    p.setBrush(QColor(90, 240, 110));
    p.drawEllipse(QPointF(40, 16), 2.5, 2.5);
    p.setBrush(QColor(30, 140, 100));
    for (double x : {8.0, 26.0, 44.0})
        p.drawRoundedRect(QRectF(x, 46, 12, 10), 2.5, 2.5);
    return image;
}

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // An uncompressed bitmap: nothing to inflate when the window starts.
    if (!DrawPicture().convertToFormat(QImage::Format_RGB888).save(dir + "/picture.bmp"))
        return 1;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        if (!DrawIcon(size).save(dir + QStringLiteral("/icon-%1.png").arg(size)))
            return 1;
    return 0;
}
