#pragma once

#include <cstdint>

#include "form/control_id.h"
#include "form/rect.h"

// The views the main window switches between after the start view, and
// where a control stands in each. A view is shown by showing every control
// the control table lists for it, each moved to its place there; views of
// one choice (a route, a mode, a category) replace each other.
enum class View : std::uint8_t {
    Gateway,                // "Tavik-510 선택"
    FieldDevice,            // "기타제품 선택"
    RouteGateway,           // a field device through the gateway: its address
    RouteDirect,            // a field device on a serial cable: port and speed
    CategoryCommunication,  // "통신설정": CAN rate, response kind, frame format
    CategoryValue,          // the address, data and period categories: one value field
    ModeResponse,           // "응답모드": the send protocol
    ModeContinuous,         // "연속동작모드": the receive protocol
    ModeCounted,            // "응답모드" and "SSI모드": the count field
    DataTypeHex,            // data type "HEX": its value field
};

// Where a control stands in a view, in client pixels, worked out from the
// layout place of an anchor control. Places follow the device makers'
// window: the field device's lists take the room of the gateway's CAN list.
enum class Place : std::uint8_t {
    Unmoved,                // wherever it stands
    AtLayout,               // its own place in the layout
    CategoryList,           // the CAN list's place, 50 pixels wider
    BelowRouteList,         // the address field's place, below the route list
    CommunicationRate,      // the three communication lists, right of the category list
    CommunicationResponse,
    CommunicationFormat,
    ConfigValue,            // the value field, right of the category list
    ProtocolTextWide,       // the protocol field, 100 pixels wider
};

struct ViewPlace {
    View view;
    Place place = Place::Unmoved;
};

// The control whose layout rectangle a place is worked out from; `self`
// for the places at the control's own layout (None for Unmoved).
ControlId PlaceAnchor(Place place, ControlId self);

// The rectangle of a place, from its anchor's layout rectangle.
Rect PlaceRect(Place place, const Rect& anchor);
