/*
 * Builds a modal box of fixed size from a dialog template: each control's rectangle is converted
 * from dialog units to pixels and given to a new label or button. The widgets have the dialog as
 * their parent, which deletes them with itself.
 */
#include "ui/about_box.h"

#include <QLabel>
#include <QPushButton>

#include "form/dialog_units.h"
#include "form/layout.h"
#include "ui/look.h"

namespace {
QString Qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
}  // namespace

CAboutDlg::CAboutDlg(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(Qs(kAboutTitle));
    setModal(true);
    const QFont font = LayoutFont();
    setFont(font);
    // Measured from the same font the dialog was just given, so that the frame and the controls
    // keep their proportion to the text.
    const DialogBaseUnits base = BaseUnitsOf(font);
    const DialogTemplate& layout = AboutBoxTemplate();
    setFixedSize(DialogXToPixels(layout.width, base), DialogYToPixels(layout.height, base));

    for (const ControlTemplate& control : layout.controls) {
        const Rect r = DialogRectToPixels(control.rect, base);
        QWidget* widget = nullptr;
        if (control.kind == ControlKind::Icon) {
            auto* icon = new QLabel(this);
            icon->setPixmap(ApplicationIcon().pixmap(r.Width(), r.Height()));
            widget = icon;
        } else if (control.kind == ControlKind::DefaultPushButton) {
            auto* ok = new QPushButton(Qs(control.caption), this);
            ok->setDefault(true);
            connect(ok, &QPushButton::clicked, this, &QDialog::accept);
            widget = ok;
        } else {
            auto* label = new QLabel(Qs(control.caption), this);
            // Left to itself, QLabel guesses the format and would render a caption that looks like
            // markup.
            label->setTextFormat(Qt::PlainText);
            widget = label;
        }
        widget->setGeometry(r.left, r.top, r.Width(), r.Height());
    }
}
