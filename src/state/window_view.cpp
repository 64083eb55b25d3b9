#include <algorithm>
#include <optional>

#include "form/layout.h"
#include "state/window_view.h"
#include "state/view_rules.h"

void WindowView::RenderView()
{
    const std::vector<View> views = ViewsShown(m_state);
    for (const ControlTemplate& control : MainWindowTemplate().controls) {
        if (control.views.empty())
            continue;  // the start view's controls stay
        const auto where = std::find_if(control.views.begin(), control.views.end(), [&](const ViewPlace& place) {
            return std::find(views.begin(), views.end(), place.view) != views.end();
        });
        if (where == control.views.end()) {
            m_form.Hide(control.id);
            continue;
        }
        // The place first: showing a list gives it its font, and with it another height.
        const std::optional<Rect> place =
            where->place == Place::Unmoved
                ? std::nullopt
                : std::optional(PlaceRect(where->place, LayoutRect(PlaceAnchor(where->place, control.id))));
        m_form.Show(control.id);
        if (place)
            m_form.Move(control.id, *place);
    }
}

Rect WindowView::LayoutRect(ControlId id) const
{
    std::optional<Rect>* taken = nullptr;
    switch (id) {
    case ControlId::CanSpeed: taken = &m_rcCanSpeed; break;
    case ControlId::TargetAddr: taken = &m_rcTargetAddr; break;
    case ControlId::ProtocolText: taken = &m_rcProtocolText; break;
    default: return m_form.GetRect(id);  // the controls no view moves stand at their layout place
    }
    // Only views move these, and a view asks for its anchor before it moves
    // anything: the first answer is the layout's place.
    if (!*taken)
        *taken = m_form.GetRect(id);
    return **taken;
}

void WindowView::Rescale(int to, int from)
{
    if (to <= 0 || from <= 0 || to == from)
        return;
    const auto scaled = [&](int value) { return static_cast<int>(static_cast<long long>(value) * to / from); };
    for (std::optional<Rect>* kept : {&m_rcCanSpeed, &m_rcTargetAddr, &m_rcProtocolText})
        if (*kept)
            **kept = {scaled((*kept)->left), scaled((*kept)->top), scaled((*kept)->right), scaled((*kept)->bottom)};
    if (m_fontLarge != kNoFont) {
        DeleteLargeFont();
        ApplyLargeFont();
    }
    RenderView();
}

void WindowView::ApplyLargeFont()
{
    if (m_fontLarge == kNoFont)
        m_fontLarge = m_form.CreateFont(kLargeFontSpec);
    for (const ControlTemplate& control : MainWindowTemplate().controls)
        if (control.largeFont)
            m_form.SetFont(control.id, m_fontLarge);
}

void WindowView::DeleteLargeFont()
{
    if (m_fontLarge != kNoFont)
        m_form.DeleteFont(m_fontLarge);
    m_fontLarge = kNoFont;
}

void WindowView::ShowRow(ControlId row, std::string_view text)
{
    m_state.m_rows[CommandRowOf(row)] = text;
    m_form.SetText(row, text);
}
