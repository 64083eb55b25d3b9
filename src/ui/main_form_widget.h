#pragma once

#include <QFont>
#include <QMenu>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <optional>

#include "form/form.h"
#include "form/dialog_units.h"
#include "form/layout.h"

class QComboBox;
class QMouseEvent;
class QScrollArea;
class QLineEdit;

// The main window on Qt: a frameless top-level widget holding the 51 controls
// of the layout, turning widget signals into control events and painting the
// window's own look. It knows no handler: events go out through the callbacks.
class MainFormWidget : public QWidget, public IForm {
    Q_OBJECT

public:
    using ControlEventSink = std::function<void(ControlId, ControlEvent)>;
    using SystemCommandSink = std::function<void(unsigned)>;

    MainFormWidget();
    ~MainFormWidget() override;

    // Its size in the room a screen has: the whole layout where it fits, else
    // cut to the room with the scroll bars it then needs beside the layout.
    QSize SizeIn(QSize room) const;

    void SetControlEventSink(ControlEventSink sink) { m_onControlEvent = std::move(sink); }
    void SetSystemCommandSink(SystemCommandSink sink) { m_onSystemCommand = std::move(sink); }
    void SetCancelSink(std::function<void()> sink) { m_onCancel = std::move(sink); }
    // The present ports' names for the port list, asked when the list is made
    // (the first time the direct route is shown): COMn -> its device's name.
    void SetPortNames(std::function<std::map<int, std::string>()> names) { m_portNames = std::move(names); }

    // The control's widget, made now if the start view left it out; null
    // for an ID the layout does not have.
    QWidget* Control(ControlId id) const;
    // The system menu, made the first time it is needed (start-up does not wait for it).
    QMenu* SystemMenu();
    // An item of the window's own after 최소화 and 닫기, before the separator and the About item.
    void AddWindowMenuItem(const QString& text, std::function<void()> run);
    void ShowSystemMenu(const QPoint& globalPos);
    std::optional<int> RunResult() const { return m_runResult; }
    int LiveFontCount() const { return static_cast<int>(m_fonts.size()); }

    // IForm
    std::string GetText(ControlId id, std::size_t maxBytes = kWholeText) const override;
    void SetText(ControlId id, std::string_view text) override;
    int GetSelection(ControlId id) const override;
    void SetSelection(ControlId id, int index) override;
    void Show(ControlId id) override;
    void Hide(ControlId id) override;
    bool IsShown(ControlId id) const override;
    void Move(ControlId id, const Rect& rect) override;
    Rect GetRect(ControlId id) const override;
    FontHandle CreateFont(const FontSpec& wanted) override;
    void DeleteFont(FontHandle font) override;
    void SetFont(ControlId id, FontHandle font) override;
    void MessageBox(std::string_view text) override;
    void AppendSystemMenuItem(int command, std::string_view text) override;
    void SetWindowIcon() override;
    void PreparePicture() override;
    void FocusFirstTabStop() override;
    void RunAboutBox() override;
    void DefaultSystemCommand(unsigned command) override;
    void EndRun(int result) override;

signals:
    void RunEnded(int result);
    // The window's first paint has reached the screen: work the window does
    // not need to be seen (the taskbar icon, Qt's own Korean texts) comes now.
    void FirstPainted();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    QWidget* CreateControl(const ControlTemplate& control);
    QWidget* PlaceNewControl(const ControlTemplate& control);
    QWidget* CreateLater(ControlId id);
    // The control's widget if it has been made, else null.
    QWidget* Existing(ControlId id) const;
    QLineEdit* CreateEdit(ControlId id, bool scrolls);
    QComboBox* CreateComboBox(ControlId id);
    void KeepEditText(ControlId id, const QString& text);
    void AddSystemMenuCommand(const QString& text, unsigned command);
    void Raise(ControlId id, ControlEvent event);
    bool IsBackground(const QPoint& pos) const;
    // The canvas's own events: its look, and the background that moves the window.
    bool CanvasEvent(QEvent* event);
    void PaintCanvas();
    bool PressOnCanvas(QMouseEvent* event);
    void MakeScrollArea();
    int ScrollBarExtent() const;
    static void ApplyFont(QWidget* widget, const QFont& font);

    static constexpr int kFirstId = 1000;
    static constexpr int kSmallestSide = 200;
    static constexpr int kControlCount = 49;
    QScrollArea* m_scroll = nullptr;  // made when the window is smaller than its canvas
    QWidget* m_canvas = nullptr;  // the layout's area: every control stands on it
    DialogBaseUnits m_base{};
    std::array<QWidget*, kControlCount> m_controls{};
    // The UTF-8 text of each edit, as it stands after its last change; none for other controls.
    std::array<std::optional<std::string>, kControlCount> m_editTexts{};
    ControlEventSink m_onControlEvent;
    SystemCommandSink m_onSystemCommand;
    std::function<void()> m_onCancel;
    struct SystemMenuEntry {
        QString text;
        std::function<void()> run;
        bool separatorBefore;
    };
    std::vector<SystemMenuEntry> m_menuEntries;  // in menu order
    std::unique_ptr<QMenu> m_systemMenu;
    std::map<FontHandle, QFont> m_fonts;
    std::map<int, FontHandle> m_deferredFonts;  // by control ID: hidden controls' fonts, applied when shown
    FontHandle m_nextFont = 1;
    QPixmap m_picture;
    std::function<std::map<int, std::string>()> m_portNames;
    bool m_painted = false;
    bool m_iconAwaitsFirstPaint = false;
    std::optional<int> m_runResult;
    std::optional<QPoint> m_dragOffset;
};
