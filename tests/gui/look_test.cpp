// The window's own look, read back from its rendered pixels and its fonts.
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QTest>

#include <limits>

#include "form/layout.h"
#include "gui/process_memory.h"
#include "gui/test_main.h"
#include "gui/window_fixture.h"
#include "ui/look.h"
#include "ui/true_colour_bmp.h"

using C = ControlId;

namespace {

// Renders the window into an image and compares its pixels, fonts and icon with fixed
// expectations. The picture is checked twice: where it lies in the window, and against a second
// decoding by Qt's image reader. The BMP reader also gets files built in memory, which BmpBytesOf
// writes and PutLittle32 then alters field by field. The font tests cover the choice of size,
// which controls carry the large font, and that repeated resets keep a single one.
const QColor kCyan(160, 230, 230);

// The controls that must carry the large font once shown. Push buttons and the two serial lists
// are not among them and are compared with LayoutFont() instead.
const C kLargeFontControls[] = {C::NewAddr, C::CommandRow1, C::CommandRow2, C::CommandRow3, C::CommandRow4,
                                C::CommandRow5, C::CommandRow6, C::CommandRow7, C::CommandRow8, C::SendLabel,
                                C::TargetAddr, C::CanSpeed, C::Led, C::ChannelBaud, C::Mode, C::Count,
                                C::ConfigCategory, C::ResponseKind, C::FrameFormat, C::ConfigValue, C::Value80,
                                C::Model, C::Route, C::TitleLabel, C::ProtocolText, C::DataType,
                                C::DataTypeValue, C::Packing};


// The picture as the general image reader decodes it.
QImage PictureByImageReader()
{
    // The picture comes from the program's embedded resources. If it cannot be opened, the result
    // is a null image, whose size fails the caller's first comparison.
    QFile file(QStringLiteral(":/morvane/picture.bmp"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QImageReader(&file, "bmp").read().convertToFormat(QImage::Format_RGB32);
}

// Qt's BMP writer serves as an independent source of valid files. The tests rely on its layout: a
// 54-byte header, then the rows with the bottom one first.
QByteArray BmpBytesOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Overwrites four existing bytes, lowest first. The cast to unsigned gives negative values their
// two's complement form: -3 becomes FD FF FF FF. The tests use it on the BMP header's pixel offset
// at 10, width at 18 and height at 22.
void PutLittle32(QByteArray& bytes, int at, qint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((static_cast<quint32>(value) >> (8 * i)) & 0xFFu);
}

}  // namespace

class LookTest : public QObject {
    Q_OBJECT

private slots:
    void theClientAreaIsCyanAndHoldsTheWholePicture()
    {
        WindowFixture f;
        // The picture starts at 702, 400 and measures 117 by 145, so the window needs at least 702
        // + 117 = 819 by 400 + 145 = 545 pixels to show it whole.
        QVERIFY(f.Form().width() >= 819 && f.Form().height() >= 545);
        const QImage shown = f.Form().grab().toImage();
        // Empty background: right of the title, and between the buttons and the rows.
        QCOMPARE(shown.pixelColor(f.Form().width() - 5, 5), kCyan);
        QCOMPARE(shown.pixelColor(f.Form().width() / 2, f.Form().GetRect(C::StartOverButton).top - 8), kCyan);
        // Images of different formats may not compare equal, so the picture is first brought to
        // the format of the grab.
        const QImage picture = WindowPicture().toImage().convertToFormat(shown.format());
        QCOMPARE(picture.size(), QSize(117, 145));
        QCOMPARE(shown.copy(702, 400, 117, 145), picture);
        // The picture stays at its pixel place after a reset and a product change.
        f.Click(C::FieldDeviceButton);
        f.Click(C::StartOverButton);
        QCOMPARE(f.Form().grab().toImage().copy(702, 400, 117, 145), picture);
    }

    void thePictureReadsAsTheImageReaderReadsIt()
    {
        const QImage expected = PictureByImageReader();
        QCOMPARE(expected.size(), QSize(117, 145));
        QCOMPARE(WindowPicture().toImage().convertToFormat(QImage::Format_RGB32), expected);

        // A width whose rows need padding, and the rows stored top first.
        QImage odd(5, 3, QImage::Format_RGB32);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                odd.setPixel(x, y, qRgb(40 * x, 80 * y, 7 + x + y));
        QByteArray bottomUp = BmpBytesOf(odd.convertToFormat(QImage::Format_RGB888));
        QCOMPARE(ReadTrueColourBmp(bottomUp), odd);
        QByteArray topDown = bottomUp;
        // In a BMP a negative height means that the rows are stored top first. The header now says
        // so, and the loop below reverses the rows to match: row 0 takes stored row 2, row 1
        // stays, and row 2 takes stored row 0.
        PutLittle32(topDown, 22, -3);
        const qsizetype stride = 16;  // 5 pixels of 3 bytes, padded to 4
        // The file header has 14 bytes and the info header 40.
        const qsizetype pixelsAt = 54;
        for (int row = 0; row < 3; ++row)
            topDown.replace(pixelsAt + row * stride, stride, bottomUp.mid(pixelsAt + (2 - row) * stride, stride));
        QCOMPARE(ReadTrueColourBmp(topDown), odd);
    }

    void anUnexpectedPictureFileReadsAsNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        // The base for the damaged files: 4 rows of 12 bytes after 54 header bytes, 102 in all.
        // Most variants change just one thing in it, so that change alone must cause the refusal.
        const QByteArray good = BmpBytesOf(QImage(4, 4, QImage::Format_RGB888));
        QByteArray eightBit = BmpBytesOf(QImage(4, 4, QImage::Format_Indexed8));
        QByteArray compressed = good;
        // Byte 30 starts the compression field, where 0 means plain pixels.
        compressed[30] = 1;
        QByteArray zeroWide = good;
        PutLittle32(zeroWide, 18, 0);
        QByteArray huge = good;
        // The width becomes 1048576, so one row would need about 3 MB where the file holds 48
        // bytes of pixels.
        PutLittle32(huge, 18, 1 << 20);
        QByteArray lowestHeight = good;
        // -2147483648 has no positive counterpart in 32 bits, so a reader that simply negates a
        // top-first height would overflow.
        PutLittle32(lowestHeight, 22, std::numeric_limits<qint32>::min());
        QByteArray pixelsOutside = good;
        // The pixel offset now equals the file's size, which leaves no byte for pixels.
        PutLittle32(pixelsOutside, 10, good.size());
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a BMP") << QByteArray("GIF89a").append(64, '\0');
        QTest::newRow("cut short") << good.left(good.size() - 1);
        QTest::newRow("8 bits a pixel") << eightBit;
        QTest::newRow("compressed") << compressed;
        QTest::newRow("no width") << zeroWide;
        QTest::newRow("a million wide") << huge;
        QTest::newRow("the lowest height") << lowestHeight;
        QTest::newRow("pixels past the end") << pixelsOutside;
    }

    void anUnexpectedPictureFileReadsAsNothing()
    {
        QFETCH(QByteArray, file);
        QVERIFY(ReadTrueColourBmp(file).isNull());
    }

    void theLargeFontIsTheLargestSizeWithinItsCellHeight_data()
    {
        QTest::addColumn<int>("cellHeight");
        QTest::addColumn<QString>("face");
        // The usual face, and a named face of other proportions that the first guess misses.
        for (int cell : {12, 20, 30, 45})
            for (const char* face : {"돋음체", "NanumGothic"})
                QTest::addRow("%d %s", cell, face) << cell << QString::fromUtf8(face);
    }

    void theLargeFontIsTheLargestSizeWithinItsCellHeight()
    {
        QFETCH(int, cellHeight);
        QFETCH(QString, face);
        // The string_view in FontSpec does not own its characters; this variable keeps them alive.
        const QByteArray faceUtf8 = face.toUtf8();
        QFont font = FontFromSpec(FontSpec{cellHeight, 700, true, std::string_view(faceUtf8.constData())});
        QVERIFY(QFontMetrics(font).height() <= cellHeight);
        // QFontInfo tells which face is really used. NanumGothic must be found under its own name,
        // while the other face is expected to resolve to Noto Sans CJK KR.
        QCOMPARE(QFontInfo(font).family(), face == QStringLiteral("NanumGothic") ? face : QStringLiteral("Noto Sans CJK KR"));
        // One pixel more must overshoot the cell. Together with the check above, this proves that
        // the size is the largest that fits, not just one that fits.
        font.setPixelSize(font.pixelSize() + 1);
        QVERIFY(QFontMetrics(font).height() > cellHeight);
    }

    void captionsAreBlackLettersStraightOnTheCyan()
    {
        WindowFixture f;
        const QImage shown = f.Form().grab().toImage();
        for (C label : {C::TitleLabel, C::SendLabel}) {
            const Rect r = f.Form().GetRect(label);
            int letters = 0;
            int other = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    // Half black over the cyan gives about 80, 115, 115: red no higher than 160,
                    // and green equal to blue and at least as high as red. Coloured edges, as from
                    // subpixel smoothing, would count as other.
                    const QColor c = shown.pixelColor(x, y);
                    if (c == kCyan || f.Form().childAt(x, y) != f.Control(label))
                        continue;  // the layout lets the first row's field overlap the label's edge
                    // Anti-aliased edges mix black into the cyan: never another hue.
                    const bool onTheLine = c.red() <= kCyan.red() && c.green() == c.blue() && c.green() >= c.red();
                    (onTheLine ? letters : other)++;
                }
            // Without this a label that drew nothing would pass, since it has no wrong pixels
            // either.
            QVERIFY2(letters > 50, qPrintable(QStringLiteral("label %1 shows letters").arg(ToInt(label))));
            QCOMPARE(other, 0);
            QCOMPARE(shown.pixelColor(r.right - 2, r.bottom - 2), kCyan);  // no box behind the text
        }
    }

    void theLargeFontGoesToItsControlsOnly()
    {
        WindowFixture f;
        // A product change and a reset come first, so the fonts are checked after the form has
        // been rebuilt and not just as it started.
        f.Click(C::FieldDeviceButton);
        f.Click(C::StartOverButton);
        const QFont large = f.Control(C::CommandRow1)->font();
        QVERIFY(large.bold());
        QCOMPARE(QFontMetrics(large).height(), 30);
        QVERIFY(large.families().contains(QStringLiteral("Noto Sans CJK KR")));
        // Every control of the list that shows carries it; the hidden ones
        // take it as they are shown.
        for (C id : kLargeFontControls)
            if (f.Shown(id))
                QVERIFY2(f.Control(id)->font() == large, qPrintable(QString::number(ToInt(id))));
        for (C id : kLargeFontControls) {
            f.Form().Show(id);
            QVERIFY2(f.Control(id)->font() == large, qPrintable(QString::number(ToInt(id))));
        }
        const QFont layout = LayoutFont();
        for (const ControlTemplate& c : MainWindowTemplate().controls) {
            if (c.kind == ControlKind::PushButton || c.id == C::SerialBaud || c.id == C::SerialPortList)
                QVERIFY2(f.Control(c.id)->font() == layout, qPrintable(QString::number(ToInt(c.id))));
        }
        for (QLabel* label : f.Form().findChildren<QLabel*>())
            if (label->text() == QStringLiteral("V 1.0") || label->text() == QStringLiteral("2015. 05"))
                QVERIFY(label->font() == layout);
    }

    void aThousandResetsKeepOneFontAndNoGrowth()
    {
        WindowFixture f;
        // The first resets may fill caches, so they run before the starting figure is taken and do
        // not count as growth.
        for (int i = 0; i < 50; ++i)
            f.Click(C::StartOverButton);
        const long before = ResidentKilobytes();
        for (int i = 0; i < 1000; ++i)
            f.Click(C::StartOverButton);
        QTest::qWait(20);
        QCOMPARE(f.Form().LiveFontCount(), 1);
        QCOMPARE(f.Dlg().View().LargeFont(), FontHandle{1});
        // The limit of 2048 kB over 1000 resets allows about 2 kB each, so a larger steady leak
        // shows. It is checked only where the resident size can show growth at all.
        if (ResidentSizeShowsGrowth())
            QVERIFY2(ResidentKilobytes() - before < 2048, qPrintable(QString::number(ResidentKilobytes() - before)));
        // Closing the dialog has to give up the one font that the resets kept.
        f.Dlg().OnDestroy();
        QCOMPARE(f.Form().LiveFontCount(), 0);
    }

    void theIconComesInTheSizesADesktopAsksFor()
    {
        WindowFixture f;
        // Set once the window has first been drawn.
        QTRY_VERIFY(!f.Form().windowIcon().isNull());
        const QIcon icon = f.Form().windowIcon();
        // 256 lies beyond the largest listed size, 128. A plain pixmap icon is not scaled up, so
        // this size has to be provided for separately.
        for (int size : {16, 32, 48, 256})
            QCOMPARE(icon.pixmap(size).size(), QSize(size, size));
        // The window system is handed the usual sizes of a window's icon.
        QCOMPARE(icon.availableSizes().first(), QSize(16, 16));
        QCOMPARE(icon.availableSizes().last(), QSize(128, 128));
    }

    void everyWindowWritesKoreanAndLatinInOneHangulFace()
    {
        // Stands for a desktop's own font setting. The family must give way to the Hangul face,
        // while the user's size and slant survive.
        QFont platform;
        platform.setFamilies({QStringLiteral("DejaVu Serif")});
        platform.setPointSize(11);
        platform.setItalic(true);
        const QFont font = ApplicationFont(platform);
        QCOMPARE(font.pointSize(), 11);
        QVERIFY(font.italic());
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("NanumGothic"));
    }
};

MORVANE_GUI_TEST_MAIN(LookTest)
#include "look_test.moc"
