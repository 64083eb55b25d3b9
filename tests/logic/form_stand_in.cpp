/*
 * Keeps each control of the window as a plain record in one map, which the user's actions and the
 * program's calls both change. A user action changes the record first and raises its event after,
 * so a handler that reads the form back sees the new text or selection. Handlers run inside the
 * call that raised the event and may call the form again before it returns. Reads go through Find,
 * which leaves the map as it is, while writes go through At, which adds a default record for an id
 * it has not met.
 */
#include "form_stand_in.h"

#include <algorithm>

#include "form/dialog_units.h"
#include "form/layout.h"
#include "base/utf8_prefix.h"

namespace {

// The layout font's base units on a usual desktop; the logic only compares
// places with each other, never with a screen.
constexpr DialogBaseUnits kBaseUnits{7, 15};

bool IsEdit(ControlId id)
{
    // An id the layout table lacks counts as no edit, so setting its text raises nothing.
    const ControlTemplate* control = FindControl(id);
    return control != nullptr && (control->kind == ControlKind::Edit || control->kind == ControlKind::EditScrolling);
}

}  // namespace

FormStandIn::FormStandIn()
{
    for (const ControlTemplate& control : MainWindowTemplate().controls) {
        // Controls without an id would all land on the one record under None, each overwriting the
        // last.
        if (control.id == ControlId::None)
            continue;
        Control& state = At(control.id);
        state.text = std::string(control.kind == ControlKind::ComboBox ? std::string_view() : control.caption);
        state.rect = DialogRectToPixels(control.rect, kBaseUnits);
    }
}

const FormStandIn::Control* FormStandIn::Find(ControlId id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : &found->second;
}

void FormStandIn::Raise(ControlId id, ControlEvent event)
{
    // Without a sink the event is dropped, but the change to the record stands.
    if (m_sink)
        m_sink(id, event);
}

void FormStandIn::Type(ControlId id, std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        // One character a key: a UTF-8 lead byte and its continuation bytes.
        std::size_t end = i + 1;
        // "4직" is 1 + 3 bytes, so i goes 0, 1, 4 and two events are raised. Since end starts past
        // i, even a stray continuation byte moves the loop on.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        At(id).text += text.substr(i, end - i);
        if (!IsEdit(id))
            At(id).selection = -1;  // text typed over a list chooses no item
        Raise(id, ControlEvent::TextChanged);
        i = end;
    }
}

void FormStandIn::Clear(ControlId id)
{
    At(id).text.clear();
    Raise(id, ControlEvent::TextChanged);
}

void FormStandIn::Choose(ControlId id, int index)
{
    SetSelection(id, index);
    Raise(id, ControlEvent::SelectionChanged);
}

void FormStandIn::Click(ControlId id) { Raise(id, ControlEvent::Clicked); }

FontHandle FormStandIn::FontOf(ControlId id) const
{
    const Control* control = Find(id);
    return control == nullptr ? kNoFont : control->font;
}

std::string FormStandIn::GetText(ControlId id, std::size_t maxBytes) const
{
    const Control* control = Find(id);
    return control == nullptr ? std::string() : Utf8Prefix(control->text, maxBytes);
}

void FormStandIn::SetText(ControlId id, std::string_view text)
{
    // The text is stored before the event goes out. Nothing stops re-entry: a change handler that
    // sets the same edit again is called again from within itself.
    At(id).text = std::string(text);
    if (IsEdit(id))
        Raise(id, ControlEvent::TextChanged);
}

int FormStandIn::GetSelection(ControlId id) const
{
    const Control* control = Find(id);
    return control == nullptr ? -1 : control->selection;
}

void FormStandIn::SetSelection(ControlId id, int index)
{
    const auto items = ItemList(id);
    Control& control = At(id);
    // With three items, 0 to 2 choose one; -1 or 3 clears the selection and the text together, so
    // the two never disagree here.
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
        control.selection = -1;
        control.text.clear();
        return;
    }
    control.selection = index;
    control.text = std::string(items[static_cast<std::size_t>(index)]);
}

void FormStandIn::Show(ControlId id) { At(id).shown = true; }
void FormStandIn::Hide(ControlId id) { At(id).shown = false; }

bool FormStandIn::IsShown(ControlId id) const
{
    const Control* control = Find(id);
    return control != nullptr && control->shown;
}

void FormStandIn::Move(ControlId id, const Rect& rect) { At(id).rect = rect; }

Rect FormStandIn::GetRect(ControlId id) const
{
    const Control* control = Find(id);
    return control == nullptr ? Rect{} : control->rect;
}

FontHandle FormStandIn::CreateFont(const FontSpec&)
{
    // Handles count up and are not reused after DeleteFont, so a control still holding a deleted
    // font cannot pass for one given a newer font.
    m_fonts.push_back(m_nextFont);
    return m_nextFont++;
}

void FormStandIn::DeleteFont(FontHandle font) { std::erase(m_fonts, font); }

void FormStandIn::SetFont(ControlId id, FontHandle font) { At(id).font = font; }

void FormStandIn::MessageBox(std::string_view text) { messages.emplace_back(text); }
