#include "ui/width_limit_validator.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
// QLineEdit keeps this many pixels free on each side of its text.
constexpr int kLineEditHorizontalMargin = 2;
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
    const int width = metrics.horizontalAdvance(input);
    if (width <= VisibleTextWidth(m_edit) || width <= metrics.horizontalAdvance(m_baseline)) {
        m_baseline = input;
        return Acceptable;
    }
    return Invalid;
}
