#include "form/layout.h"
#include "state/morvane_dlg.h"

#include <algorithm>

void CMorvaneDlg::ShowView(View view)
{
    for (const ControlTemplate& control : MainWindowTemplate().controls) {
        for (const ViewPlace& where : control.views) {
            if (where.view != view)
                continue;
            m_form.Show(control.id);
            if (where.place != Place::Unmoved)
                m_form.Move(control.id, PlaceRect(where.place, LayoutRect(PlaceAnchor(where.place, control.id))));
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
    switch (id) {
    case ControlId::CanSpeed: return m_state.m_rcCanSpeed;
    case ControlId::TargetAddr: return m_state.m_rcTargetAddr;
    case ControlId::ProtocolText: return m_state.m_rcProtocolText;
    default: return m_form.GetRect(id);  // the controls that never move stand at their layout place
    }
}
