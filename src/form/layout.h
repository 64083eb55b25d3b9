#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "base/version.h"
#include "form/control_id.h"
#include "form/form.h"
#include "form/handler_id.h"
#include "form/view.h"

// The two window layouts as data: template 102 (the main window) and
// template 100 (the About box). Positions are in dialog units of the layout
// font; the window turns them into pixels when it is created.

enum class ControlKind {
    PushButton,
    Edit,            // single line; typing stops at the visible width
    EditScrolling,   // single line that scrolls while typing (1005 only)
    ComboBox,        // drop-down with an editable text field
    StaticText,
    StaticTextRight,
    Icon,
    DefaultPushButton,
};

struct DialogRect {
    int x, y, width, height;
};

// One row per control: everything the window and its logic know of it.
struct ControlTemplate {
    ControlId id;  // ControlId::None for the unnamed labels
    ControlKind kind;
    std::string_view caption;
    DialogRect rect;
    bool shownAfterReset;
    // A list's items, in list order; none for any other control.
    std::span<const std::string_view> items = {};
    // What a screen reader calls an edit, list or send button, in the
    // window's own words; empty where the caption names the control.
    std::string_view accessibleName = {};
    // Drawn in the window's large font (the rows, fields, lists and titles).
    bool largeFont = false;
    // The handler the control's event runs (a click, a changed text, a
    // user's choice: see EventOf); None for a control that runs nothing.
    HandlerId handler = HandlerId::None;
    // The views after the start view that show the control, and its place in each.
    std::span<const ViewPlace> views = {};
};

// The one event a control of this kind reports to its handler.
constexpr ControlEvent EventOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Edit:
    case ControlKind::EditScrolling: return ControlEvent::TextChanged;
    case ControlKind::ComboBox: return ControlEvent::SelectionChanged;
    default: return ControlEvent::Clicked;
    }
}

struct DialogTemplate {
    int width;
    int height;
    std::span<const ControlTemplate> controls;  // layout order is tab order
};

const DialogTemplate& MainWindowTemplate();  // template 102
const DialogTemplate& AboutBoxTemplate();    // template 100

// The item list a combo box is filled with, in list order; empty for any
// control that is not a combo box.
std::span<const std::string_view> ItemList(ControlId id);

// The layout entry of a control, or nullptr for an unknown ID.
const ControlTemplate* FindControl(ControlId id);

// The window's large font: the rows, fields, lists and titles marked largeFont.
inline constexpr FontSpec kLargeFontSpec{30, 700, true, "돋음체"};

// Texts of the string table.
inline constexpr std::string_view kStringAboutItem = "Morvane 정보(&A)...";                   // string 101
inline constexpr std::string_view kStringSocketStartupFailed = "Windows 소켓을 초기화하지 못했습니다.";  // string 103
inline constexpr std::string_view kAboutTitle = "Morvane 정보";
inline constexpr std::string_view kAboutVersion = "Morvane, 버전 1.0";
// The window's own texts of the version say the build's one version.
static_assert(kAboutVersion.ends_with(kMorvaneVersion), "the About box's version is the build's");
inline constexpr std::string_view kVersionLabel = "V 1.0";  // the main window's, below its picture
static_assert(kVersionLabel.substr(2) == kMorvaneVersion, "the main window's version is the build's");
inline constexpr std::string_view kAboutCopyright = "Copyright (C) 2015 Morvane 개발팀";
