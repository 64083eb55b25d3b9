// The floor: a plain Qt 6 window holding the same 51 widgets, of the same
// kinds, with the same texts and lists, at the same places; nothing else.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "bench/first_paint_probe.h"
#include "form/dialog_units.h"
#include "form/layout.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    FirstPaintProbe probe;
    // Installed on the application, the filter sees events for every object in it. It goes in
    // before any widget exists, so no paint can come ahead of it.
    application.installEventFilter(&probe);

    QWidget window;
    const DialogBaseUnits base{7, 14};
    window.resize(DialogXToPixels(483, base), DialogYToPixels(410, base));
    for (const ControlTemplate& c : MainWindowTemplate().controls) {
        const QString caption = QString::fromUtf8(c.caption.data(), static_cast<qsizetype>(c.caption.size()));
        // Each widget made below has the window as its parent, which deletes it, so nothing here
        // is freed by hand.
        QWidget* widget = nullptr;
        switch (c.kind) {
        case ControlKind::PushButton: widget = new QPushButton(caption, &window); break;
        case ControlKind::Edit:
        case ControlKind::EditScrolling: widget = new QLineEdit(&window); break;
        case ControlKind::ComboBox: {
            auto* combo = new QComboBox(&window);
            combo->setEditable(true);
            for (std::string_view item : ItemList(c.id))
                combo->addItem(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
            widget = combo;
            break;
        }
        // Any kind without a case of its own still becomes a widget, so the count matches the
        // template's.
        default: widget = new QLabel(caption, &window); break;
        }
        const Rect r = DialogRectToPixels(c.rect, base);
        // A combo box takes only its place and width from the template; its height is fixed at 30
        // pixels.
        widget->setGeometry(r.left, r.top, r.Width(), c.kind == ControlKind::ComboBox ? 30 : r.Height());
        // Hiding a child explicitly before the window is shown keeps it hidden when show() reveals
        // the others.
        widget->setVisible(c.shownAfterReset);
    }
    window.show();
    return QApplication::exec();
}
