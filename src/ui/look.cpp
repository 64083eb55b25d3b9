#include "ui/look.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QResource>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "ui/true_colour_bmp.h"

namespace {

// Hangul-capable sans-serif faces the set-up installs, best first.
const QStringList kHangulSansFaces{QStringLiteral("NanumGothic"), QStringLiteral("Noto Sans CJK KR"),
                                   QStringLiteral("Noto Sans KR")};
constexpr int kLayoutFontPixels = 12;  // 9 points at 96 dots per inch
constexpr int kLargeFontStretch = 94;
// Cell height per pixel of em of Noto Sans CJK ((1160 + 288) / 1000), the
// large font's usual face: the first guess of its size.
constexpr double kNotoCellPerPixel = 1.448;

bool Installed(const QStringList& families, const QString& face)
{
    return families.contains(face, Qt::CaseInsensitive);
}

}  // namespace

QFont ApplicationFont(const QFont& platformFont)
{
    QFont font = platformFont;
    font.setFamilies(kHangulSansFaces);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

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
    const QStringList installed = QFontDatabase::families();
    const QString named = QString::fromUtf8(wanted.face.data(), static_cast<qsizetype>(wanted.face.size()));
    QStringList faces;
    if (Installed(installed, named))
        faces << named;
    // At a given cell height Noto Sans CJK draws the narrowest letters of the
    // installed faces, and a little condensing lets a whole IPv4 address
    // ("255.255.255.255") fit the new-address field in the large font.
    faces << QStringLiteral("Noto Sans CJK KR") << kHangulSansFaces;
    font.setStretch(kLargeFontStretch);
    font.setFamilies(faces);
    font.setStyleHint(wanted.sansSerif ? QFont::SansSerif : QFont::AnyStyle);
    font.setWeight(wanted.weight >= 700 ? QFont::Bold : QFont::Normal);
    // Each of these faces holds every Hangul and Latin letter on its own; not
    // merging in other fonts spares the search for fallbacks.
    if (std::any_of(faces.cbegin(), faces.cend(), [&](const QString& face) { return Installed(installed, face); }))
        font.setStyleStrategy(QFont::NoFontMerging);
    // Cell height grows in proportion to the pixel size. Each size measured
    // loads a font engine, so start from the usual face's proportion and
    // correct only if the face given measures otherwise; the last size
    // measured is the engine the controls then draw with.
    int pixels = std::max(1, static_cast<int>(std::lround(wanted.cellHeight / kNotoCellPerPixel)));
    for (int attempt = 0; attempt < 3; ++attempt) {
        font.setPixelSize(pixels);
        const qreal cellPerPixel = QFontMetricsF(font).height() / pixels;
        const int fitting = std::max(1, static_cast<int>(std::lround(wanted.cellHeight / cellPerPixel)));
        if (fitting == pixels)
            break;
        pixels = fitting;
    }
    font.setPixelSize(pixels);
    while (pixels > 1 && QFontMetrics(font).height() > wanted.cellHeight)
        font.setPixelSize(--pixels);
    return font;
}

QPixmap WindowPicture()
{
    // Read here rather than by the general image reader, whose search through
    // the image format plugins costs start-up more than the picture itself.
    const QString path = QStringLiteral(":/morvane/picture.bmp");
    const QResource resource(path);
    QImage picture = ReadTrueColourBmp(resource.uncompressedData());
    if (picture.isNull())
        return QPixmap(path);
    return QPixmap::fromImage(std::move(picture));
}

namespace {

// A PNG of our own resources, read without asking every image format plugin
// whether it knows the file first.
QImage ReadPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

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
            cached = QPixmap::fromImage(ReadPng(QStringLiteral(":/morvane/icon-%1.png").arg(best)));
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
    // What a window hands to the window system: up to 128 pixels, as is
    // usual for a window's icon; launchers and menus take the installed theme
    // icons, 256 included.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : kSizes)
            if (side <= kLargestWindowIcon)
                sizes << QSize(side, side);
        return sizes;
    }
    QIconEngine* clone() const override { return new IconSizesEngine(*this); }

private:
    static constexpr std::array<int, 7> kSizes{16, 24, 32, 48, 64, 128, 256};
    static constexpr int kLargestWindowIcon = 128;
    std::map<int, QPixmap> m_loaded;
};

}  // namespace

QIcon ApplicationIcon() { return QIcon(new IconSizesEngine); }
