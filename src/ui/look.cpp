#include "ui/look.h"

#include <QFontMetrics>
#include <QStringList>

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

QFont FontFromSpec(const FontSpec& spec)
{
    QFont font;
    QStringList faces{QString::fromUtf8(spec.face.data(), static_cast<qsizetype>(spec.face.size()))};
    // At a given cell height Noto Sans CJK draws the narrowest letters of the
    // installed faces, and a little condensing lets a whole IPv4 address
    // ("255.255.255.255") fit the new-address field in the large font.
    faces << QStringLiteral("Noto Sans CJK KR") << kHangulSansFaces;
    font.setStretch(kLargeFontStretch);
    font.setFamilies(faces);
    font.setStyleHint(spec.sansSerif ? QFont::SansSerif : QFont::AnyStyle);
    font.setWeight(spec.weight >= 700 ? QFont::Bold : QFont::Normal);
    int pixels = spec.cellHeight;
    for (; pixels > 1; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() <= spec.cellHeight)
            break;
    }
    return font;
}

QPixmap WindowPicture() { return QPixmap(QStringLiteral(":/morvane/picture.png")); }

QIcon ApplicationIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/morvane/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}
