#include "ui/main_form_widget.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QApplication>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include "form/dialog_units.h"
#include "base/utf8_prefix.h"
#include "ui/about_box.h"
#include "ui/look.h"
#include "ui/message_box.h"
#include "state/port_list_names.h"
#include "ui/width_limit_validator.h"

namespace {

QString Qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A widget's text as UTF-8, cut as handlers ask.
std::string Utf8PrefixOf(const QString& text, std::size_t maxBytes)
{
    const QByteArray bytes = text.toUtf8();
    return Utf8Prefix(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), maxBytes);
}

void DropChoiceKeepingText(QComboBox* combo, QLineEdit* field)
{
    if (combo->currentIndex() < 0)
        return;
    const QString typed = field->text();
    const int cursor = field->cursorPosition();
    const QSignalBlocker quietCombo(combo);
    const QSignalBlocker quietField(field);
    combo->setCurrentIndex(-1);  // empties the field on its way
    field->setText(typed);
    field->setCursorPosition(cursor);
}

}  // namespace

MainFormWidget::MainFormWidget() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setFont(LayoutFont());
    // The controls stand on a canvas of the layout's size; on a screen too
    // small for it at its scale the window is smaller and the canvas scrolls
    // (in a scroll area made then: a window that fits, as most do, pays nothing for it).
    m_canvas = new QWidget(this);
    m_canvas->installEventFilter(this);
    // No title bar shows it; the taskbar and the window switcher do.
    setWindowTitle(QStringLiteral("Morvane"));
    AddSystemMenuCommand(QStringLiteral("최소화(&N)"), kSystemCommandMinimize);
    AddSystemMenuCommand(QStringLiteral("닫기(&C)\tAlt+F4"), kSystemCommandClose);
    CreateControls();

    auto* systemMenuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(systemMenuKey, &QShortcut::activated, this, [this] { ShowSystemMenu(mapToGlobal(QPoint(0, 0))); });
    // Where no window manager turns Alt+F4 into a close request, it arrives here as a key.
    auto* closeKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    connect(closeKey, &QShortcut::activated, this, [this] {
        if (m_onSystemCommand)
            m_onSystemCommand(kSystemCommandClose);
    });
}

MainFormWidget::~MainFormWidget() = default;

void MainFormWidget::CreateControls()
{
    m_base = BaseUnitsOf(font());
    const DialogTemplate& layout = MainWindowTemplate();
    const QSize whole(DialogXToPixels(layout.width, m_base), DialogYToPixels(layout.height, m_base));
    m_canvas->setFixedSize(whole);
    // Never larger than the layout and its scroll bars; smaller only as a screen asks for it.
    setMaximumSize(whole + QSize(ScrollBarExtent(), ScrollBarExtent()));
    setMinimumSize(std::min(whole.width(), kSmallestSide), std::min(whole.height(), kSmallestSide));
    resize(whole);

    // The controls the start view shows; the others are made when the logic
    // first reaches them (most never are in a run that configures one product).
    QWidget* previousTabStop = nullptr;
    for (const ControlTemplate& control : layout.controls) {
        if (!control.shownAfterReset)
            continue;
        QWidget* widget = PlaceNewControl(control);
        if (widget->focusPolicy() & Qt::TabFocus) {
            if (previousTabStop != nullptr)
                setTabOrder(previousTabStop, widget);
            previousTabStop = widget;
        }
    }
}

QWidget* MainFormWidget::PlaceNewControl(const ControlTemplate& control)
{
    QWidget* widget = CreateControl(control);
    const Rect r = DialogRectToPixels(control.rect, m_base);
    // A combo box's layout height includes its list; the closed field takes what its font needs.
    const int height = control.kind == ControlKind::ComboBox ? widget->sizeHint().height() : r.Height();
    widget->setGeometry(r.left, r.top, r.Width(), height);
    if (!control.accessibleName.empty())
        widget->setAccessibleName(Qs(control.accessibleName));
    if (control.id != ControlId::None)
        m_controls[static_cast<std::size_t>(ToInt(control.id) - kFirstId)] = widget;
    return widget;
}

QWidget* MainFormWidget::CreateLater(ControlId id)
{
    const ControlTemplate* control = FindControl(id);
    if (control == nullptr)
        return nullptr;
    // A text the program set before the edit was made is its text from the start.
    const std::optional<std::string> pending = m_editTexts[static_cast<std::size_t>(ToInt(id) - kFirstId)];
    QWidget* widget = PlaceNewControl(*control);
    // Made hidden, as the start view left it; Show shows it.
    widget->hide();
    if (auto* edit = qobject_cast<QLineEdit*>(widget); edit != nullptr && pending && !pending->empty()) {
        if (auto* limit = dynamic_cast<const WidthLimitValidator*>(edit->validator()))
            const_cast<WidthLimitValidator*>(limit)->SetBaseline(Qs(*pending));
        const QSignalBlocker quiet(edit);
        edit->setText(Qs(*pending));
    }
    // Into the tab order after the nearest control before it in the layout
    // that exists and takes the focus (the first control always does).
    if (widget->focusPolicy() & Qt::TabFocus) {
        QWidget* before = nullptr;
        for (const ControlTemplate& other : MainWindowTemplate().controls) {
            if (&other == control)
                break;
            QWidget* existing = Existing(other.id);
            if (existing != nullptr && (existing->focusPolicy() & Qt::TabFocus))
                before = existing;
        }
        if (before != nullptr)
            setTabOrder(before, widget);
    }
    return widget;
}

QWidget* MainFormWidget::CreateControl(const ControlTemplate& control)
{
    switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton: {
        auto* button = new QPushButton(Qs(control.caption), m_canvas);
        button->setAutoDefault(false);
        button->setDefault(false);
        button->installEventFilter(this);
        const ControlId id = control.id;
        connect(button, &QPushButton::clicked, this, [this, id] { Raise(id, ControlEvent::Clicked); });
        return button;
    }
    case ControlKind::Edit: return CreateEdit(control.id, false);
    case ControlKind::EditScrolling: return CreateEdit(control.id, true);
    case ControlKind::ComboBox: return CreateComboBox(control.id);
    default: {
        auto* label = new QLabel(Qs(control.caption), m_canvas);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment((control.kind == ControlKind::StaticTextRight ? Qt::AlignRight : Qt::AlignLeft) |
                            Qt::AlignTop);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        return label;
    }
    }
}

QLineEdit* MainFormWidget::CreateEdit(ControlId id, bool scrolls)
{
    auto* edit = new QLineEdit(m_canvas);
    if (!scrolls)
        edit->setValidator(new WidthLimitValidator(edit));
    auto& copy = m_editTexts[static_cast<std::size_t>(ToInt(id) - kFirstId)];
    if (!copy)
        copy.emplace();
    // Every change of the text, by the user or by Qt itself (undo, paste,
    // a validator's fix-up), keeps the copy handlers read; SetText keeps it
    // while this signal is held back. A user's edit is announced before the
    // general change, so its handler keeps the copy first. The copy is taken
    // from the edit as it stands, not from the signal: a handler may have set
    // another text before the general change is announced with the old one.
    connect(edit, &QLineEdit::textChanged, this, [this, id, edit] { KeepEditText(id, edit->text()); });
    connect(edit, &QLineEdit::textEdited, this, [this, id, edit] {
        KeepEditText(id, edit->text());
        Raise(id, ControlEvent::TextChanged);
    });
    return edit;
}

QComboBox* MainFormWidget::CreateComboBox(ControlId id)
{
    auto* combo = new QComboBox(m_canvas);
    combo->setEditable(true);
    // Typing is the user's own text: it never becomes an item, is never
    // completed, and Return on a text that matches an item chooses nothing.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    // The layout gives the width; asking the items for one would only cost time.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(0);
    QLineEdit* field = combo->lineEdit();
    disconnect(field, &QLineEdit::editingFinished, combo, nullptr);
    disconnect(field, &QLineEdit::returnPressed, combo, nullptr);
    field->setValidator(new WidthLimitValidator(field));
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->installEventFilter(this);
    if (id == ControlId::SerialPortList && m_portNames) {
        // Beside COMn, the name of the device the port is on this computer.
        for (const std::string& item : PortListWithNames(ItemList(id), m_portNames()))
            combo->addItem(Qs(item));
        combo->view()->setMinimumWidth(combo->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 40);
    } else {
        for (std::string_view item : ItemList(id))
            combo->addItem(Qs(item));
    }
    combo->setCurrentIndex(-1);
    // Text typed over a chosen item leaves the list with no choice, so that
    // a list read by its index never opens what the field no longer shows.
    connect(field, &QLineEdit::textEdited, combo, [combo, field] { DropChoiceKeepingText(combo, field); });
    // Only a choice from the list, by mouse or keyboard, reaches the handlers.
    connect(combo, &QComboBox::activated, this, [this, id] { Raise(id, ControlEvent::SelectionChanged); });
    return combo;
}

void MainFormWidget::AddSystemMenuCommand(const QString& text, unsigned command)
{
    m_menuEntries.push_back({text, [this, command] {
                                 if (m_onSystemCommand)
                                     m_onSystemCommand(command);
                             },
                             false});
    m_systemMenu.reset();  // made again, with the new item, when next needed
}

void MainFormWidget::AddWindowMenuItem(const QString& text, std::function<void()> run)
{
    const auto about = std::find_if(m_menuEntries.begin(), m_menuEntries.end(),
                                    [](const SystemMenuEntry& entry) { return entry.separatorBefore; });
    m_menuEntries.insert(about, {text, std::move(run), false});
    m_systemMenu.reset();
}

QMenu* MainFormWidget::SystemMenu()
{
    if (!m_systemMenu) {
        m_systemMenu = std::make_unique<QMenu>();
        for (const SystemMenuEntry& entry : m_menuEntries) {
            if (entry.separatorBefore)
                m_systemMenu->addSeparator();
            QAction* action = m_systemMenu->addAction(entry.text);
            connect(action, &QAction::triggered, this, entry.run);
        }
    }
    return m_systemMenu.get();
}

void MainFormWidget::Raise(ControlId id, ControlEvent event)
{
    if (m_onControlEvent)
        m_onControlEvent(id, event);
}

QWidget* MainFormWidget::Existing(ControlId id) const
{
    const int index = ToInt(id) - kFirstId;
    return index >= 0 && index < kControlCount ? m_controls[static_cast<std::size_t>(index)] : nullptr;
}

QWidget* MainFormWidget::Control(ControlId id) const
{
    if (QWidget* widget = Existing(id))
        return widget;
    // Every control of the layout is there for whoever asks; making one the
    // start view left out changes nothing anyone sees.
    return const_cast<MainFormWidget*>(this)->CreateLater(id);
}

void MainFormWidget::KeepEditText(ControlId id, const QString& text)
{
    const int index = ToInt(id) - kFirstId;
    if (index >= 0 && index < kControlCount && m_editTexts[static_cast<std::size_t>(index)])
        *m_editTexts[static_cast<std::size_t>(index)] = text.toStdString();
}

std::string MainFormWidget::GetText(ControlId id, std::size_t maxBytes) const
{
    // An edit's text is read from the copy kept at each change: a send reads
    // its row without going through the widget.
    const int index = ToInt(id) - kFirstId;
    if (index >= 0 && index < kControlCount && m_editTexts[static_cast<std::size_t>(index)])
        return Utf8Prefix(*m_editTexts[static_cast<std::size_t>(index)], maxBytes);
    QWidget* widget = Existing(id);
    if (widget == nullptr) {
        // Not made yet: an edit or list holds no text, a button or label its caption.
        const ControlTemplate* control = FindControl(id);
        if (control == nullptr || EventOf(control->kind) != ControlEvent::Clicked)
            return {};
        return Utf8Prefix(control->caption, maxBytes);
    }
    QString text;
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        text = edit->text();
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        text = combo->currentText();
    else if (auto* button = qobject_cast<QPushButton*>(widget))
        text = button->text();
    else if (auto* label = qobject_cast<QLabel*>(widget))
        text = label->text();
    return Utf8PrefixOf(text, maxBytes);
}

void MainFormWidget::SetText(ControlId id, std::string_view text)
{
    if (Existing(id) == nullptr) {
        const ControlTemplate* control = FindControl(id);
        if (control != nullptr && EventOf(control->kind) == ControlEvent::TextChanged) {
            // An edit not made yet keeps the text for when it is, and tells
            // its change as any edit does.
            m_editTexts[static_cast<std::size_t>(ToInt(id) - kFirstId)] = std::string(text);
            Raise(id, ControlEvent::TextChanged);
            return;
        }
    }
    QWidget* widget = Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        if (auto* limit = dynamic_cast<const WidthLimitValidator*>(edit->validator()))
            const_cast<WidthLimitValidator*>(limit)->SetBaseline(Qs(text));
        {
            const QSignalBlocker quiet(edit);
            edit->setText(Qs(text));
        }
        KeepEditText(id, edit->text());
        // Set from code, the edit's change event comes at once and always,
        // even when the text is the same.
        Raise(id, ControlEvent::TextChanged);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        combo->setEditText(Qs(text));
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(Qs(text));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(Qs(text));
    }
}

int MainFormWidget::GetSelection(ControlId id) const
{
    auto* combo = qobject_cast<QComboBox*>(Existing(id));  // a list not made yet has no choice
    return combo ? combo->currentIndex() : -1;
}

void MainFormWidget::SetSelection(ControlId id, int index)
{
    auto* combo = qobject_cast<QComboBox*>(Control(id));
    if (combo == nullptr)
        return;
    const int chosen = index >= 0 && index < combo->count() ? index : -1;
    // An item the program chooses is never cut, like a text it sets, even
    // where the field has not been laid out in its font yet.
    if (auto* limit = dynamic_cast<const WidthLimitValidator*>(combo->lineEdit()->validator()))
        const_cast<WidthLimitValidator*>(limit)->SetBaseline(combo->itemText(chosen));
    combo->setCurrentIndex(chosen);
}

void MainFormWidget::Show(ControlId id)
{
    QWidget* widget = Control(id);
    if (widget == nullptr)
        return;
    const auto deferred = m_deferredFonts.find(ToInt(id));
    if (deferred != m_deferredFonts.end()) {
        const FontHandle font = deferred->second;
        m_deferredFonts.erase(deferred);
        if (auto found = m_fonts.find(font); found != m_fonts.end())
            ApplyFont(widget, found->second);
    }
    widget->show();
}

void MainFormWidget::Hide(ControlId id)
{
    if (QWidget* widget = Existing(id))  // one not made yet is hidden already
        widget->hide();
}

bool MainFormWidget::IsShown(ControlId id) const
{
    QWidget* widget = Existing(id);
    return widget != nullptr && !widget->isHidden();
}

void MainFormWidget::Move(ControlId id, const Rect& rect)
{
    QWidget* widget = Control(id);
    if (widget == nullptr)
        return;
    const bool isCombo = qobject_cast<QComboBox*>(widget) != nullptr;
    widget->setGeometry(rect.left, rect.top, rect.Width(), isCombo ? widget->sizeHint().height() : rect.Height());
}

Rect MainFormWidget::GetRect(ControlId id) const
{
    QWidget* widget = Existing(id);
    if (widget == nullptr) {
        const ControlTemplate* control = FindControl(id);
        if (control == nullptr)
            return {};
        // Not made yet: where it will stand, its layout place. A combo box's
        // closed field takes the height its style gives, known once it is made.
        if (control->kind != ControlKind::ComboBox)
            return DialogRectToPixels(control->rect, m_base);
        widget = Control(id);
    }
    const QRect g = widget->geometry();
    return Rect::FromSize(g.x(), g.y(), g.width(), g.height());
}

FontHandle MainFormWidget::CreateFont(const FontSpec& wanted)
{
    const FontHandle handle = m_nextFont++;
    m_fonts.emplace(handle, FontFromSpec(wanted));
    return handle;
}

void MainFormWidget::DeleteFont(FontHandle font) { m_fonts.erase(font); }

void MainFormWidget::SetFont(ControlId id, FontHandle font)
{
    QWidget* widget = Existing(id);
    auto found = m_fonts.find(font);
    if (found == m_fonts.end() || (widget == nullptr && FindControl(id) == nullptr))
        return;
    // A hidden control, or one not made yet, takes its font when it is
    // shown: fonts cost time to apply, and most of the window is hidden at start.
    if (widget == nullptr || (widget->isHidden() && widget->font() != found->second)) {
        m_deferredFonts[ToInt(id)] = font;
        return;
    }
    m_deferredFonts.erase(ToInt(id));
    ApplyFont(widget, found->second);
}

void MainFormWidget::ApplyFont(QWidget* widget, const QFont& font)
{
    widget->setFont(font);
    // A combo box's closed field follows its font.
    if (qobject_cast<QComboBox*>(widget) != nullptr)
        widget->resize(widget->width(), widget->sizeHint().height());
}

void MainFormWidget::MessageBox(std::string_view text) { ShowMessageBox(this, Qs(text)); }

void MainFormWidget::AppendSystemMenuItem(int command, std::string_view text)
{
    AddSystemMenuCommand(Qs(text), static_cast<unsigned>(command));
    m_menuEntries.back().separatorBefore = true;
}

void MainFormWidget::SetWindowIcon()
{
    // The icon shows only on the taskbar and in the window switcher. Handing
    // all its sizes to the window system waits until the window has first
    // been drawn, so that start-up shows the window itself sooner.
    if (m_painted)
        setWindowIcon(ApplicationIcon());
    else
        m_iconAwaitsFirstPaint = true;
}

void MainFormWidget::PreparePicture() { m_picture = WindowPicture(); }

void MainFormWidget::FocusFirstTabStop()
{
    for (const ControlTemplate& control : MainWindowTemplate().controls) {
        QWidget* widget = Existing(control.id);
        if (widget != nullptr && !widget->isHidden() && (widget->focusPolicy() & Qt::TabFocus)) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void MainFormWidget::RunAboutBox()
{
    CAboutDlg about(this);
    about.exec();
}

void MainFormWidget::DefaultSystemCommand(unsigned command)
{
    switch (command & 0xFFF0u) {
    case kSystemCommandClose:  // the window's cancel
        if (m_onCancel)
            m_onCancel();
        break;
    case kSystemCommandMinimize: showMinimized(); break;
    default: break;
    }
}

void MainFormWidget::EndRun(int result)
{
    if (m_runResult)
        return;
    m_runResult = result;
    hide();
    emit RunEnded(result);
}

void MainFormWidget::ShowSystemMenu(const QPoint& globalPos) { SystemMenu()->popup(globalPos); }

QSize MainFormWidget::SizeIn(QSize room) const
{
    const QSize whole = m_canvas->size();
    const int barWidth = ScrollBarExtent();
    const int barHeight = ScrollBarExtent();
    // A bar down the side takes width from the layout; one across takes height.
    bool down = whole.height() > room.height();
    const bool across = whole.width() + (down ? barWidth : 0) > room.width();
    down = down || (across && whole.height() + barHeight > room.height());
    return QSize(std::min(whole.width() + (down ? barWidth : 0), room.width()),
                 std::min(whole.height() + (across ? barHeight : 0), room.height()));
}

int MainFormWidget::ScrollBarExtent() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }

void MainFormWidget::resizeEvent(QResizeEvent* event)
{
    if (m_scroll == nullptr && (width() < m_canvas->width() || height() < m_canvas->height()))
        MakeScrollArea();
    if (m_scroll != nullptr)
        m_scroll->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void MainFormWidget::MakeScrollArea()
{
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_scroll->setWidget(m_canvas);  // the canvas moves into it, its controls with it
    m_scroll->show();
    // Where the keyboard goes, the canvas follows.
    connect(qApp, &QApplication::focusChanged, m_scroll, [this](QWidget*, QWidget* now) {
        if (now != nullptr && m_canvas->isAncestorOf(now))
            m_scroll->ensureWidgetVisible(now, 8, 8);
    });
}

void MainFormWidget::PaintCanvas()
{
    QPainter painter(m_canvas);
    painter.fillRect(m_canvas->rect(), kDialogBackground);
    if (!m_picture.isNull())
        painter.drawPixmap(kPictureLeft, kPictureTop, m_picture);
    if (m_painted)
        return;
    m_painted = true;
    // After this paint has reached the screen.
    QTimer::singleShot(0, this, [this] {
        if (m_iconAwaitsFirstPaint) {
            m_iconAwaitsFirstPaint = false;
            setWindowIcon(ApplicationIcon());
        }
        emit FirstPainted();
    });
}

bool MainFormWidget::IsBackground(const QPoint& pos) const
{
    QWidget* child = m_canvas->childAt(pos);
    return child == nullptr || qobject_cast<QLabel*>(child) != nullptr;
}

bool MainFormWidget::PressOnCanvas(QMouseEvent* event)
{
    if (!IsBackground(event->position().toPoint()))
        return false;
    if (event->button() == Qt::RightButton) {
        ShowSystemMenu(event->globalPosition().toPoint());
    } else if (event->button() == Qt::LeftButton) {
        // No title bar: the background itself moves the window.
        if (windowHandle() == nullptr || !windowHandle()->startSystemMove())
            m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    return true;
}

bool MainFormWidget::CanvasEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint: PaintCanvas(); return true;
    case QEvent::MouseButtonPress: return PressOnCanvas(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_dragOffset || !(mouse->buttons() & Qt::LeftButton))
            return false;
        move(mouse->globalPosition().toPoint() - *m_dragOffset);
        return true;
    }
    case QEvent::MouseButtonRelease: m_dragOffset.reset(); return false;
    default: return false;
    }
}

bool MainFormWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_canvas)
        return CanvasEvent(event);
    // The wheel turns a list only while it has the focus: scrolling over the
    // window never chooses an item by accident.
    if (event->type() == QEvent::Wheel) {
        auto* combo = qobject_cast<QComboBox*>(watched);
        if (combo != nullptr && !combo->hasFocus()) {
            // It turns the window's canvas instead, where that scrolls.
            if (m_scroll != nullptr)
                QCoreApplication::sendEvent(m_scroll->verticalScrollBar(), event);
            else
                event->ignore();
            return true;
        }
    }
    // Alt+Space is the system menu's key, never a press of the focused button,
    // even where the shortcut does not take it (the window not active, as after
    // a file dialog closed on a desktop without a window manager).
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::AltModifier) &&
            qobject_cast<QPushButton*>(watched) != nullptr)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainFormWidget::closeEvent(QCloseEvent* event)
{
    if (m_runResult) {
        event->accept();
        return;
    }
    // A close request from the desktop (Alt+F4) is the system menu's close item.
    event->ignore();
    if (m_onSystemCommand)
        m_onSystemCommand(kSystemCommandClose);
}
