#include "ui/width_limit_validator.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
// QLineEdit keeps this many pixels free on each side of its text.
constexpr int kLineEditHorizontalMargin = 2;

// True when printable ASCII text is surely no wider than the room: the sum
// of its characters' own advances, and a pixel each for any kerning, is an
// upper bound of what shaping gives (ASCII letters never grow when shaped).
// Most keys leave the text well inside its field; they are spared shaping
// the whole text once more. Any other text is measured shaped.
bool SurelyFits(const QString& input, const QFontMetrics& metrics, int room)
{
    int bound = 0;
    for (QChar c : input) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
        bound += metrics.horizontalAdvance(c) + 1;
        if (bound > room)
            return false;
    }
    return true;
}

}  // namespace

WidthLimitValidator::WidthLimitValidator(QLineEdit* edit) : QValidator(edit), m_edit(edit) {}

int WidthLimitValidator::VisibleTextWidth(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    contents = contents.marginsRemoved(edit->textMargins());
    return contents.width() - 2 * kLineEditHorizontalMargin;
}

QValidator::State WidthLimitValidator::validate(QString& input, int&) const
{
    if (m_takeBaseline) {
        m_takeBaseline = false;
        if (input == m_baseline)
            return Acceptable;
    }
    const QFontMetrics metrics = m_edit->fontMetrics();
    const int room = VisibleTextWidth(m_edit);
    if (SurelyFits(input, metrics, room)) {
        m_baseline = input;
        return Acceptable;
    }
    const int width = metrics.horizontalAdvance(input);
    if (width <= room || width <= metrics.horizontalAdvance(m_baseline)) {
        m_baseline = input;
        return Acceptable;
    }
    return Invalid;
}
