// The window's logic driven through a form without any toolkit: the same
// handlers, the same event table and the same two event rules as the real
// windows, in tables of what a user does and what the rows then hold. Only
// what needs no socket traffic is done here (no send on a route that would
// put a datagram on the wire); the window tests cover sends at real peers.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "form_stand_in.h"
#include "state/event_table.h"
#include "state/morvane_dlg.h"

namespace {

using C = ControlId;

// The window's logic behind the stand-in, initialised as the program starts it.
struct Logic {
    FormStandIn form;
    CMorvaneDlg dlg{form};

    Logic()
    {
        form.SetEventSink([this](ControlId id, ControlEvent event) { DispatchControlEvent(dlg, id, event); });
        dlg.OnInitDialog();
    }
};

// One step a user takes.
struct Step {
    enum Kind { Click, Type, Choose } kind;
    ControlId id;
    std::string text;  // typed text
    int index = -1;    // chosen item
};

Step Clicked(ControlId id) { return {Step::Click, id, {}}; }
Step Typed(ControlId id, std::string text) { return {Step::Type, id, std::move(text)}; }
Step Chosen(ControlId id, int index) { return {Step::Choose, id, {}, index}; }

void Take(Logic& logic, const Step& step)
{
    switch (step.kind) {
    case Step::Click: logic.form.Click(step.id); break;
    case Step::Type: logic.form.Type(step.id, step.text); break;
    case Step::Choose: logic.form.Choose(step.id, step.index); break;
    }
}

}  // namespace

TEST_CASE("what the rows hold after what a user does")
{
    const struct {
        const char* name;
        std::vector<Step> steps;
        ControlId row;
        std::string expected;
    } cases[] = {
        {"a new gateway address, typed", {Clicked(C::GatewayButton), Typed(C::NewAddr, "192.168.0.10")},
         C::CommandRow1, "FC 01 C0 A8 00 0A "},
        {"the widest address", {Clicked(C::GatewayButton), Typed(C::NewAddr, "255.255.255.255")}, C::CommandRow1,
         "FC 01 FF FF FF FF "},
        {"IP 설정 empties the field and writes the bare command",
         {Clicked(C::GatewayButton), Typed(C::NewAddr, "10.0.0.7"), Clicked(C::IpSetButton)}, C::CommandRow1,
         "FC 01 "},
        {"CAN 설정 presets 1M", {Clicked(C::GatewayButton), Clicked(C::CanSetButton)}, C::CommandRow1, "FC 02 06"},
        {"a CAN rate chosen", {Clicked(C::GatewayButton), Clicked(C::CanSetButton), Chosen(C::CanSpeed, 3)},
         C::CommandRow1, "FC 02 03"},
        {"상태LED 설정 presets 0xFF", {Clicked(C::GatewayButton), Clicked(C::LedSetButton)}, C::CommandRow1,
         "FC 03 FF"},
        {"the LED off", {Clicked(C::GatewayButton), Clicked(C::LedSetButton), Chosen(C::Led, 0)}, C::CommandRow1,
         "FC 03 00"},
        {"for a field device CAN and LED write nothing",
         {Clicked(C::FieldDeviceButton), Clicked(C::CanSetButton), Clicked(C::LedSetButton)}, C::CommandRow1, ""},
        {"the address field outlives the reset, row 1 does not",
         {Clicked(C::GatewayButton), Typed(C::NewAddr, "192.168.0.10"), Clicked(C::GatewayButton)}, C::CommandRow1,
         ""},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        Logic logic;
        for (const Step& step : c.steps)
            Take(logic, step);
        CHECK(logic.form.GetText(c.row) == c.expected);
        CHECK(logic.form.messages.empty());
    }
}

TEST_CASE("the two event rules: a program-set text raises its change, a program-set choice nothing")
{
    Logic logic;
    logic.form.Click(C::GatewayButton);
    // The handler behind the address field writes row 1 whenever the field is set.
    logic.form.SetText(C::NewAddr, "10.0.0.1");
    CHECK(logic.form.GetText(C::CommandRow1) == "FC 01 0A 00 00 01 ");
    // Setting the same text again still raises it: row 1 is written anew.
    logic.form.SetText(C::CommandRow1, "");
    logic.form.SetText(C::NewAddr, "10.0.0.1");
    CHECK(logic.form.GetText(C::CommandRow1) == "FC 01 0A 00 00 01 ");
    // A list set by the program runs no handler.
    logic.form.SetSelection(C::CanSpeed, 2);
    CHECK(logic.form.GetText(C::CommandRow1) == "FC 01 0A 00 00 01 ");
}

TEST_CASE("views: what each product choice shows")
{
    Logic logic;
    CHECK_FALSE(logic.form.IsShown(C::NewAddr));
    logic.form.Click(C::GatewayButton);
    CHECK(logic.form.IsShown(C::NewAddr));
    CHECK(logic.form.GetText(C::TargetAddr) == "192.168.0.8");
    logic.form.Click(C::FieldDeviceButton);
    CHECK_FALSE(logic.form.IsShown(C::NewAddr));
    CHECK(logic.form.IsShown(C::Route));
}

TEST_CASE("a send without a route is refused with the window's words, and nothing goes out")
{
    Logic logic;
    logic.form.SetText(C::CommandRow1, "FC 02 06");
    logic.form.Click(C::SendRow1);
    CHECK(logic.form.messages == std::vector<std::string>{"연결방법을 선택해 주시기 바랍니다."});
}

TEST_CASE("the end button and the window's cancel end the run with their results")
{
    Logic logic;
    logic.form.Click(C::ExitButton);
    logic.dlg.OnCancel();
    CHECK(logic.form.endedWith == std::vector<int>{kRunResultOk, kRunResultCancel});
}

TEST_CASE("the working state is a value: built, compared and printed")
{
    Logic logic;
    CWorkingState expected = logic.dlg.State();  // as the program starts
    CHECK(expected.m_nProductKind == CWorkingState::kNothingChosen);
    CHECK(expected.m_nLinkMode == CWorkingState::kNothingChosen);

    logic.form.Click(C::GatewayButton);
    expected.m_nProductKind = CWorkingState::kProductGateway;
    expected.m_nLinkMode = CWorkingState::kLinkGateway;
    CHECK_MESSAGE(logic.dlg.State() == expected, Describe(logic.dlg.State()));

    // Start over: back to the state at start, whatever was chosen.
    logic.form.Click(C::FieldDeviceButton);
    logic.form.Choose(C::Route, 1);
    CHECK(logic.dlg.State().m_nLinkMode == CWorkingState::kLinkSerial);
    logic.form.Click(C::StartOverButton);
    CHECK_MESSAGE(logic.dlg.State() == Logic().dlg.State(), Describe(logic.dlg.State()));
    CHECK(Describe(expected).find("m_nProductKind = 1\n") != std::string::npos);
}
