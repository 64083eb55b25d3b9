#include "state/view_rules.h"

#include "protocol/config_record.h"

std::vector<View> ViewsShown(const WorkingState& s)
{
    using S = WorkingState;
    std::vector<View> views;
    if (s.m_nProductKind == S::kProductGateway) {
        views.push_back(View::Gateway);
        return views;
    }
    if (s.m_nProductKind != S::kProductFieldDevice)
        return views;
    views.push_back(View::FieldDevice);

    if (s.m_nRouteShown == S::kLinkGateway)
        views.push_back(View::RouteGateway);
    else if (s.m_nRouteShown == S::kLinkSerial)
        views.push_back(View::RouteDirect);

    if (s.m_nCategoryShown == kCategoryCommunication)
        views.push_back(View::CategoryCommunication);
    else if (HasConfigRecord(s.m_nCategoryShown))
        views.push_back(View::CategoryValue);

    if (!ModeSupported(s, s.m_nMode))
        return views;
    if (s.m_nMode == S::kModeResponse || s.m_nMode == S::kModeSsi)
        views.push_back(View::ModeCounted);
    if (s.m_nMode == S::kModeResponse) {
        views.push_back(View::ModeResponse);
    } else if (s.m_nMode == S::kModeContinuous) {
        views.push_back(View::ModeContinuous);
        if (s.m_bDataTypeValueShown)
            views.push_back(View::DataTypeHex);
    }
    return views;
}
