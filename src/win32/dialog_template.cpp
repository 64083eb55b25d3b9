#include "win32/dialog_template.h"

#include <cstring>
#include <string>

#include "win32/wide_text.h"

namespace {

// Appends 16-bit words, padding to 32 bits where the format asks for it.
class TemplateWriter {
public:
    void Word(WORD value) { m_words.push_back(value); }
    void DWord(DWORD value)
    {
        Word(LOWORD(value));
        Word(HIWORD(value));
    }
    void Text(const std::wstring& text)
    {
        for (wchar_t c : text)
            Word(static_cast<WORD>(c));
        Word(0);
    }
    void AlignToDWord()
    {
        if (m_words.size() % 2 != 0)
            Word(0);
    }
    std::vector<DWORD> Finish()
    {
        AlignToDWord();
        std::vector<DWORD> dwords(m_words.size() / 2);
        std::memcpy(dwords.data(), m_words.data(), m_words.size() * sizeof(WORD));
        return dwords;
    }

private:
    std::vector<WORD> m_words;
};

// The predefined window classes by their atoms.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;
constexpr WORD kComboBoxClass = 0x0085;

struct ItemStyle {
    WORD windowClass;
    DWORD style;
};

ItemStyle StyleOf(ControlKind kind)
{
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    switch (kind) {
    case ControlKind::PushButton: return {kButtonClass, kChild | WS_TABSTOP | BS_PUSHBUTTON};
    case ControlKind::DefaultPushButton: return {kButtonClass, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON};
    // Typing stops at the visible width: no automatic horizontal scrolling.
    case ControlKind::Edit: return {kEditClass, kChild | WS_TABSTOP | WS_BORDER | ES_LEFT};
    case ControlKind::EditScrolling: return {kEditClass, kChild | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL};
    // An editable field over an unsorted list; the field does not scroll either.
    case ControlKind::ComboBox: return {kComboBoxClass, kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN};
    case ControlKind::StaticTextRight: return {kStaticClass, kChild | WS_GROUP | SS_RIGHT};
    case ControlKind::Icon: return {kStaticClass, kChild | SS_ICON};
    case ControlKind::StaticText:
    default: return {kStaticClass, kChild | WS_GROUP | SS_LEFT};
    }
}

}  // namespace

std::vector<DWORD> BuildDialogTemplate(const DialogTemplate& layout, DialogKind kind)
{
    const bool main = kind == DialogKind::MainWindow;
    // The main window: no title bar, a system menu, a modal frame and a task
    // bar button of its own. The About box: a titled modal dialog.
    const DWORD style = main ? WS_POPUP | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT
                             : WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT;
    TemplateWriter out;
    out.Word(1);       // version of the extended template
    out.Word(0xFFFF);  // its signature
    out.DWord(0);      // help ID
    out.DWord(main ? WS_EX_APPWINDOW : 0);
    out.DWord(style);
    out.Word(static_cast<WORD>(layout.controls.size()));
    out.Word(0);
    out.Word(0);
    out.Word(static_cast<WORD>(layout.width));
    out.Word(static_cast<WORD>(layout.height));
    out.Word(0);  // no menu
    out.Word(0);  // the dialog class
    out.Text(main ? L"" : Wide(kAboutTitle));
    out.Word(9);    // points
    out.Word(400);  // weight
    out.Word(0);    // not italic; default character set
    out.Text(L"MS Shell Dlg");

    for (const ControlTemplate& control : layout.controls) {
        out.AlignToDWord();
        const ItemStyle item = StyleOf(control.kind);
        out.DWord(0);  // help ID
        out.DWord(0);  // extended style
        out.DWord(item.style);
        out.Word(static_cast<WORD>(control.rect.x));
        out.Word(static_cast<WORD>(control.rect.y));
        out.Word(static_cast<WORD>(control.rect.width));
        out.Word(static_cast<WORD>(control.rect.height));
        // The unnamed labels take the platform's "no ID".
        out.DWord(control.id == ControlId::None ? static_cast<DWORD>(0xFFFF) : static_cast<DWORD>(ToInt(control.id)));
        out.Word(0xFFFF);
        out.Word(item.windowClass);
        if (control.kind == ControlKind::Icon) {
            out.Word(0xFFFF);
            out.Word(kIconResource);
        } else {
            out.Text(Wide(control.caption));
        }
        out.Word(0);  // no creation data
    }
    return out.Finish();
}
