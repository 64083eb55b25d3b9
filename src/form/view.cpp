/*
 * Works out where a control stands in a view in two steps: PlaceAnchor names the control whose
 * layout rectangle to start from, and PlaceRect turns that rectangle into the final one. The
 * anchor must be the layout rectangle, not the current one, or repeated view changes would add up.
 */
#include "form/view.h"

namespace {

// How far the places stand from their anchors, in pixels.
constexpr int kCategoryExtraWidth = 50;
constexpr int kBelowRouteListDrop = 10;
constexpr int kRightOfCategoryList = 60;
constexpr int kConfigValueExtraHeight = 14;
constexpr int kProtocolTextExtraWidth = 100;

}  // namespace

ControlId PlaceAnchor(Place place, ControlId self)
{
    switch (place) {
    case Place::Unmoved: return ControlId::None;
    case Place::AtLayout: return self;
    case Place::BelowRouteList: return ControlId::TargetAddr;
    case Place::ProtocolTextWide: return ControlId::ProtocolText;
    case Place::CategoryList:
    case Place::CommunicationRate:
    case Place::CommunicationResponse:
    case Place::CommunicationFormat:
    case Place::ConfigValue: return ControlId::CanSpeed;
    }
    return ControlId::None;
}

Rect PlaceRect(Place place, const Rect& a)
{
    const int w = a.Width();
    const int h = a.Height();
    switch (place) {
    case Place::Unmoved:
    case Place::AtLayout: return a;
    case Place::CategoryList: return Rect::FromSize(a.left, a.top, w + kCategoryExtraWidth, h);
    // The address field and the route list start at the same layout corner, so the field drops
    // below its own bottom edge to clear the list.
    case Place::BelowRouteList: return Rect::FromSize(a.left, a.bottom + kBelowRouteListDrop, w, h);
    // Three lists side by side, 10 pixels apart.
    case Place::CommunicationRate: return Rect::FromSize(a.right + kRightOfCategoryList, a.top, w - 100, h);
    // With an anchor at left 0 and width 200, the category list spans 0 to 250, the rate 260 to
    // 360, the response 370 to 520 and the format 530 to 660.
    case Place::CommunicationResponse: return Rect::FromSize(a.left + 2 * w - 30, a.top, w - 50, h);
    case Place::CommunicationFormat: return Rect::FromSize(a.left + 3 * w - 70, a.top, w - 70, h);
    case Place::ConfigValue:
        return Rect::FromSize(a.right + kRightOfCategoryList, a.top, w, h + kConfigValueExtraHeight);
    case Place::ProtocolTextWide: return Rect::FromSize(a.left, a.top, w + kProtocolTextExtraWidth, h);
    }
    return a;
}
