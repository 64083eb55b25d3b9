// What each choice shows and where it stands: the views of the control
// table, their places worked out from the layout, and the presets a view
// makes without running handlers.
#include <doctest/doctest.h>

#include "logic_fixture.h"
#include "state/view_rules.h"

namespace {

using C = ControlId;

// The working controls that come and go with the choices (the always-visible
// buttons, captions and command rows are left out).
const C kWorkingControls[] = {C::TargetAddr, C::IpSetButton, C::CanSetButton, C::LedSetButton, C::NewAddr,
                              C::CanSpeed, C::Led, C::SerialSetButton, C::ChannelBaud, C::ProductPromptButton,
                              C::Mode, C::Count, C::ConfigCategory, C::ResponseKind, C::FrameFormat,
                              C::ConfigValue, C::Value80, C::Model, C::Route, C::SerialBaud, C::SerialPortList,
                              C::SendProtocolButton, C::ProtocolText, C::DataType, C::DataTypeValue, C::Packing,
                              C::ReceiveProtocolButton};

// Both lists must stay in ascending order. They are compared whole with what ShownAmong returns,
// and With sorts only the lists it extends.
const std::vector<int> kGatewayView{1005, 1006, 1007, 1009, 1010, 1012, 1013};
const std::vector<int> kFieldDeviceView{1007, 1009, 1014, 1020, 1025, 1026, 1028, 1032, 1033, 1034};

// Takes the base list by value, so the shared constant stays as it is. The sort puts an added id
// where the comparison expects it: With(kFieldDeviceView, {1005}) begins with 1005, ahead of 1007.
// Duplicates are not removed, so an id already in the base list would stand twice and fail the
// comparison.
std::vector<int> With(std::vector<int> ids, std::initializer_list<int> more)
{
    ids.insert(ids.end(), more);
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

// Each row replays its steps on a new Logic, then compares two results that can part ways: the
// controls on show and the link mode kept in the working state.
TEST_CASE("what each choice shows, and the route it records")
{
    const std::vector<Step> device{Clicked(C::FieldDeviceButton)};
    // Several rows choose twice because the second choice has to undo something. Route item 1
    // brings up 1035 and 1036, for example, and item 0 after it must leave 1005 alone beside the
    // field device's own controls.
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> shown;
        // The expected m_nLinkMode after the last step. Clicking the field device leaves it at
        // kNothingChosen. A route item or the gateway button sets it, and the categories and
        // models in these rows leave it alone.
        int linkMode;
    } cases[] = {
        {"the start", {}, {}, WorkingState::kNothingChosen},
        {"gateway", {Clicked(C::GatewayButton)}, kGatewayView, WorkingState::kLinkGateway},
        {"field device", device, kFieldDeviceView, WorkingState::kNothingChosen},
        {"route: through the gateway", {Clicked(C::FieldDeviceButton), Chosen(C::Route, 0)},
         With(kFieldDeviceView, {1005}), WorkingState::kLinkGateway},
        {"route: direct", {Clicked(C::FieldDeviceButton), Chosen(C::Route, 1)}, With(kFieldDeviceView, {1035, 1036}),
         WorkingState::kLinkSerial},
        {"route: the prompt hides both, the last route stays in force",
         {Clicked(C::FieldDeviceButton), Chosen(C::Route, 0), Chosen(C::Route, 2)}, kFieldDeviceView,
         WorkingState::kLinkGateway},
        {"route: direct, then through the gateway",
         {Clicked(C::FieldDeviceButton), Chosen(C::Route, 1), Chosen(C::Route, 0)}, With(kFieldDeviceView, {1005}),
         WorkingState::kLinkGateway},
        {"field device, then gateway", {Clicked(C::FieldDeviceButton), Chosen(C::Route, 1), Clicked(C::GatewayButton)},
         kGatewayView, WorkingState::kLinkGateway},
        {"category 통신설정", {Clicked(C::FieldDeviceButton), Chosen(C::ConfigCategory, 0)},
         With(kFieldDeviceView, {1012, 1029, 1030}), WorkingState::kNothingChosen},
        {"a value category", {Clicked(C::FieldDeviceButton), Chosen(C::ConfigCategory, 0), Chosen(C::ConfigCategory, 1)},
         With(kFieldDeviceView, {1031}), WorkingState::kNothingChosen},
        {"category CAN설정 shows no value", {Clicked(C::FieldDeviceButton), Chosen(C::ConfigCategory, 1),
                                             Chosen(C::ConfigCategory, 5)},
         kFieldDeviceView, WorkingState::kNothingChosen},
        {"the model shows nothing", {Clicked(C::FieldDeviceButton), Chosen(C::Model, 2)}, kFieldDeviceView,
         WorkingState::kNothingChosen},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        // Made anew for each row, so that no choice, shown control or link mode carries over from
        // the row before.
        Logic logic;
        TakeAll(logic, c.steps);
        // Equality, not inclusion: a control left showing by an earlier step fails the row just as
        // a missing one does. A new control that comes and goes is seen here only once it is in
        // kWorkingControls.
        CHECK(logic.ShownAmong(kWorkingControls) == c.shown);
        CHECK(logic.dlg.State().m_nLinkMode == c.linkMode);
    }
}

// Crosses five target modes with two starting modes, ten runs in all. Items 3 and 4 both show
// builder controls of their own, so each run starts with something that may have to be hidden.
TEST_CASE("each mode shows its builder's controls, from any mode before")
{
    const C builders[] = {C::Count, C::SendProtocolButton, C::ProtocolText, C::Packing,
                          C::DataType, C::ReceiveProtocolButton, C::DataTypeValue};
    // An empty list is a real expectation: after item 1 or 5 none of the seven builder controls
    // may remain, whichever mode stood before.
    const struct {
        int modeItem;
        std::vector<int> shown;
    } cases[] = {
        {1, {}}, {3, {1027, 1037, 1038, 1041}}, {4, {1038, 1039, 1042}}, {5, {}}, {6, {1027}},
    };
    for (const auto& c : cases) {
        // Where before equals the mode item, the same item is chosen twice, and the second choice
        // must give the same controls as a change from the other mode.
        for (int before : {3, 4}) {
            CAPTURE(c.modeItem);
            CAPTURE(before);
            Logic logic;
            // The data type is chosen under the earlier mode, so whatever it brings up must also
            // go when the last mode has no place for it.
            TakeAll(logic, {Clicked(C::FieldDeviceButton), Chosen(C::Model, 2), Chosen(C::Mode, before),
                            Chosen(C::DataType, 1), Chosen(C::Mode, c.modeItem)});
            CHECK(logic.ShownAmong(builders) == c.shown);
        }
    }
    // The data type's value field comes with HEX alone.
    Logic logic;
    // The mode stays at item 4 throughout; the data type alone brings the field up with item 1 and
    // takes it away with item 0.
    TakeAll(logic, {Clicked(C::FieldDeviceButton), Chosen(C::Mode, 4), Chosen(C::DataType, 1)});
    CHECK(logic.form.IsShown(C::DataTypeValue));
    logic.form.Choose(C::DataType, 0);
    CHECK_FALSE(logic.form.IsShown(C::DataTypeValue));
}

TEST_CASE("places are worked out from the layout, not from where controls stand")
{
    Logic logic;
    // These three rectangles are read before any choice is made, and every expected place below is
    // computed from them. None is computed from where a control stands after a move.
    const Rect can = logic.dlg.View().LayoutRect(C::CanSpeed);
    const Rect target = logic.dlg.View().LayoutRect(C::TargetAddr);
    const Rect protocol = logic.dlg.View().LayoutRect(C::ProtocolText);
    const int w = can.Width();
    CHECK(can == logic.form.GetRect(C::CanSpeed));  // where the layout put it

    logic.form.Click(C::FieldDeviceButton);
    // The category list takes the CAN speed's place, 50 wider, and the controls to its right
    // follow with gaps of 10. With can.left 0 and w 200, the category spans 0 to 250, CanSpeed 260
    // to 360, ResponseKind 370 to 520 and FrameFormat 530 to 660. Changing one offset or width
    // means changing the ones after it.
    const Rect category = Rect::FromSize(can.left, can.top, w + 50, can.Height());
    CHECK(logic.form.GetRect(C::ConfigCategory) == category);
    logic.form.Choose(C::ConfigCategory, 0);
    CHECK(logic.form.GetRect(C::CanSpeed) == Rect::FromSize(can.right + 60, can.top, w - 100, can.Height()));
    CHECK(logic.form.GetRect(C::ResponseKind) == Rect::FromSize(can.left + 2 * w - 30, can.top, w - 50, can.Height()));
    CHECK(logic.form.GetRect(C::FrameFormat) == Rect::FromSize(can.left + 3 * w - 70, can.top, w - 70, can.Height()));
    logic.form.Choose(C::ConfigCategory, 1);
    // A value category puts its field at the left edge CanSpeed had under category 0, but at full
    // width and 14 taller.
    CHECK(logic.form.GetRect(C::ConfigValue) == Rect::FromSize(can.right + 60, can.top, w, can.Height() + 14));

    // Twice: the second move starts from the layout again, not from the first.
    for (int i = 0; i < 2; ++i) {
        logic.form.Choose(C::Route, 0);
        // With a layout top of 100 and a height of 20, the address goes to 130 both times. A move
        // reckoned from its current place would put it at 160 in the second round.
        CHECK(logic.form.GetRect(C::TargetAddr) ==
              Rect::FromSize(target.left, target.bottom + 10, target.Width(), target.Height()));
    }
    // Item 4 comes first because it widens the text by 100. Item 3 then has something to undo, and
    // must give the exact layout rectangle back.
    logic.form.Choose(C::Mode, 4);
    CHECK(logic.form.GetRect(C::ProtocolText) ==
          Rect::FromSize(protocol.left, protocol.top, protocol.Width() + 100, protocol.Height()));
    logic.form.Choose(C::Mode, 3);
    CHECK(logic.form.GetRect(C::ProtocolText) == protocol);

    // The gateway puts its controls back on their layout places.
    logic.form.Choose(C::ConfigCategory, 0);
    // Route item 0 has moved TargetAddr and category 0 has moved CanSpeed, so both checks below
    // see a real return and not controls that never left.
    logic.form.Click(C::GatewayButton);
    CHECK(logic.form.GetRect(C::TargetAddr) == target);
    CHECK(logic.form.GetRect(C::CanSpeed) == can);
    logic.form.Click(C::FieldDeviceButton);
    // After the trip through the gateway view the category list lands on the same rectangle as the
    // first time, so repeated switching adds no drift.
    CHECK(logic.form.GetRect(C::ConfigCategory) == category);
}

// A preset changes what the form displays without the effects a user's choice has. The case
// therefore reads the form and the working state side by side.
TEST_CASE("the field device's presets run no handler and follow the working state")
{
    Logic logic;
    logic.form.Click(C::FieldDeviceButton);
    CHECK(logic.form.GetSelection(C::Route) == 2);
    CHECK(logic.form.GetSelection(C::DataType) == 3);
    CHECK(logic.form.GetSelection(C::ConfigCategory) == 5);
    CHECK(logic.form.GetSelection(C::Model) == 3);
    CHECK(logic.form.GetText(C::ChannelBaud) == "115200");
    CHECK(logic.form.GetText(C::Mode) == "Gateway Mode 1");
    // The form shows model item 3, yet the state holds nothing chosen. Had the preset run the
    // model's handler, the state would hold 3, as the loop at the end of this case shows. The link
    // mode and the empty command rows give the same evidence for the other handlers.
    CHECK(logic.dlg.State().m_nModel == WorkingState::kNothingChosen);
    CHECK(logic.dlg.State().m_nLinkMode == WorkingState::kNothingChosen);
    for (ControlId row : kCommandRows)
        CHECK(logic.form.GetText(row).empty());

    // The presets follow the working state, which the reset put back.
    logic.form.Choose(C::Mode, 2);
    // Both selections are moved off their presets first; otherwise the second click could leave
    // them untouched and still pass.
    logic.form.Choose(C::ChannelBaud, 0);
    logic.form.Click(C::FieldDeviceButton);
    CHECK(logic.form.GetSelection(C::Mode) == 0);
    CHECK(logic.form.GetSelection(C::ChannelBaud) == 5);

    // The model is stored as chosen, the prompt item included.
    for (int item : {0, 2, 3}) {
        // Item 3 is the one the preset displayed without storing; chosen through the form, it does
        // reach the state.
        logic.form.Choose(C::Model, item);
        CHECK(logic.dlg.State().m_nModel == item);
    }
}

TEST_CASE("the views a working state shows, read from the value alone")
{
    using S = WorkingState;
    // Five of the six parameters are plain ints, so two swapped arguments still compile. The order
    // is product, route, category, mode, model. Fields not set here keep the defaults of
    // WorkingState.
    const auto state = [](int product, int route, int category, int mode, int model, bool hexValue) {
        S s;
        s.m_nProductKind = product;
        s.m_nRouteShown = route;
        s.m_nCategoryShown = category;
        s.m_nMode = mode;
        s.m_nModel = model;
        s.m_bDataTypeValueShown = hexValue;
        return s;
    };
    using V = View;
    // The views are compared in order, so each list must follow the order ViewsShown gives:
    // product, route, category, mode, then the HEX field. In these rows category 0 gives the
    // communication view and 4 the value view, while 5 and -1 give none.
    const struct {
        const char* name;
        S state;
        std::vector<View> views;
    } cases[] = {
        {"the start", S{}, {}},
        {"the gateway, whatever else the value holds",
         state(S::kProductGateway, S::kLinkSerial, 0, S::kModeResponse, 0, true), {V::Gateway}},
        {"a field device through the gateway, communication, response mode",
         state(S::kProductFieldDevice, S::kLinkGateway, 0, S::kModeResponse, 0, false),
         {V::FieldDevice, V::RouteGateway, V::CategoryCommunication, V::ModeCounted, V::ModeResponse}},
        {"direct, a value category, continuous with a HEX value",
         state(S::kProductFieldDevice, S::kLinkSerial, 4, S::kModeContinuous, 0, true),
         {V::FieldDevice, V::RouteDirect, V::CategoryValue, V::ModeContinuous, V::DataTypeHex}},
        {"the HEX value field only with the continuous mode",
         state(S::kProductFieldDevice, S::kNothingChosen, 5, S::kModeResponse, 0, true),
         {V::FieldDevice, V::ModeCounted, V::ModeResponse}},
        {"SSI on the Tavik-540 shows the count",
         state(S::kProductFieldDevice, S::kNothingChosen, -1, S::kModeSsi, S::kModelWithEncoder, false),
         {V::FieldDevice, V::ModeCounted}},
        {"SSI on another model shows nothing of the mode",
         state(S::kProductFieldDevice, S::kNothingChosen, -1, S::kModeSsi, 1, false), {V::FieldDevice}},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        // No Logic or form takes part here: the result depends on the state passed in and not on
        // the steps that led to it.
        CHECK(ViewsShown(c.state) == c.views);
    }
}
