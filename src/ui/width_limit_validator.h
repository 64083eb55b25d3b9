#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// Refuses a user's edit that would make the text wider than the field shows,
// the way a field without horizontal scrolling stops taking characters. It
// works for typing, pasting, dragging and input methods alike. Text set by
// the program is never cut: the form marks it as the baseline first, and an
// edit that does not widen the text beyond the baseline is always taken.
class WidthLimitValidator : public QValidator {
public:
    explicit WidthLimitValidator(QLineEdit* edit);

    State validate(QString& input, int& pos) const override;
    // The program is about to set this text: take it unmeasured, and let
    // later edits shrink it.
    void SetBaseline(const QString& text)
    {
        m_baseline = text;
        m_takeBaseline = true;
    }

    // Pixels of text the field can show.
    static int VisibleTextWidth(const QLineEdit* edit);

private:
    QLineEdit* m_edit;
    mutable QString m_baseline;
    mutable bool m_takeBaseline = false;
};
