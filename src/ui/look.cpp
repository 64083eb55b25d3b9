#include "ui/look.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QIconEngine>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <array>
#include <map>

namespace {

// Hangul-capable sans-serif faces the set-up installs, best first.
const QStringList kHangulSansFaces{QStringLiteral("NanumGothic"), QStringLiteral("Noto Sans CJK KR"),
                                   QStringLiteral("Noto Sans KR")};
constexpr int kLayoutFontPixels = 12;  // 9 points at 96 dots per inch
constexpr int kLargeFontStretch = 94;

}  // namespace

QFont LayoutFont()
{
    QFont font;
    font.setFamilies(kHangulSansFaces);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kLayoutFontPixels);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    return DialogBaseUnits::FromFontMetrics(
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
        metrics.height());
}

QFont FontFromSpec(const FontSpec& wanted)
{
    QFont font;
    // Ask for the named face only where the system has it: a miss sends the
    // font matcher through every installed font, which start-up pays for.
    const QString named = QString::fromUtf8(wanted.face.data(), static_cast<qsizetype>(wanted.face.size()));
    QStringList faces;
    if (QFontDatabase::hasFamily(named))
        faces << named;
    // At a given cell height Noto Sans CJK draws the narrowest letters of the
    // installed faces, and a little condensing lets a whole IPv4 address
    // ("255.255.255.255") fit the new-address field in the large font.
    faces << QStringLiteral("Noto Sans CJK KR") << kHangulSansFaces;
    font.setStretch(kLargeFontStretch);
    font.setFamilies(faces);
    font.setStyleHint(wanted.sansSerif ? QFont::SansSerif : QFont::AnyStyle);
    font.setWeight(wanted.weight >= 700 ? QFont::Bold : QFont::Normal);
    // Cell height grows in proportion to the pixel size: one fractional
    // measurement gives the size, and one check settles rounding. Each size
    // measured loads a font engine, so measure as few as possible; the last
    // one is the engine the controls then draw with.
    font.setPixelSize(wanted.cellHeight);
    const qreal cellPerPixel = QFontMetricsF(font).height() / wanted.cellHeight;
    int pixels = std::max(1, static_cast<int>(wanted.cellHeight / cellPerPixel + 0.5));
    font.setPixelSize(pixels);
    while (pixels > 1 && QFontMetrics(font).height() > wanted.cellHeight)
        font.setPixelSize(--pixels);
    return font;
}

QPixmap WindowPicture() { return QPixmap(QStringLiteral(":/morvane/picture.bmp")); }

namespace {

// The icon's sizes, each decoded only when a desktop first asks for it.
class IconSizesEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const int wanted = std::max(size.width(), size.height());
        int best = kSizes.back();
        for (int candidate : kSizes)
            if (candidate >= wanted) {
                best = candidate;
                break;
            }
        QPixmap& cached = m_loaded[best];
        if (cached.isNull())
            cached.load(QStringLiteral(":/morvane/icon-%1.png").arg(best));
        QPixmap result = best == wanted ? cached : cached.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode == QIcon::Disabled)
            return QIcon(result).pixmap(size, mode, state);
        return result;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min({size.width(), size.height(), kSizes.back()});
        return {side, side};
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : kSizes)
            sizes << QSize(side, side);
        return sizes;
    }
    QIconEngine* clone() const override { return new IconSizesEngine(*this); }

private:
    static constexpr std::array<int, 7> kSizes{16, 24, 32, 48, 64, 128, 256};
    std::map<int, QPixmap> m_loaded;
};

}  // namespace

QIcon ApplicationIcon() { return QIcon(new IconSizesEngine); }
