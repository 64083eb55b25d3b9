#include "form/layout.h"
#include "state/morvane_dlg.h"

#include <algorithm>
#include <optional>

void CMorvaneDlg::ShowView(View view)
{
    for (const ControlTemplate& control : MainWindowTemplate().controls) {
        for (const ViewPlace& where : control.views) {
            if (where.view != view)
                continue;
            // The place first: showing a list gives it its font, and with it another height.
            const std::optional<Rect> place =
                where.place == Place::Unmoved
                    ? std::nullopt
                    : std::optional(PlaceRect(where.place, LayoutRect(PlaceAnchor(where.place, control.id))));
            m_form.Show(control.id);
            if (place)
                m_form.Move(control.id, *place);
        }
    }
}

void CMorvaneDlg::HideViews(std::initializer_list<View> views)
{
    for (const ControlTemplate& control : MainWindowTemplate().controls) {
        const bool inAny = std::any_of(control.views.begin(), control.views.end(), [&](const ViewPlace& where) {
            return std::find(views.begin(), views.end(), where.view) != views.end();
        });
        if (inAny)
            m_form.Hide(control.id);
    }
}

Rect CMorvaneDlg::LayoutRect(ControlId id) const
{
    std::optional<Rect>* taken = nullptr;
    switch (id) {
    case ControlId::CanSpeed: taken = &m_rcCanSpeed; break;
    case ControlId::TargetAddr: taken = &m_rcTargetAddr; break;
    case ControlId::ProtocolText: taken = &m_rcProtocolText; break;
    default: return m_form.GetRect(id);  // the controls no view moves stand at their layout place
    }
    // Only views move these, and every view asks for its anchor before it
    // moves anything: the first answer is the layout's place.
    if (!*taken)
        *taken = m_form.GetRect(id);
    return **taken;
}
