// The window's logic driven through a form without any toolkit: the same
// handlers, the same event table and the same two event rules as the real
// windows, in tables of what a user does and what the rows then hold. Only
// what needs no socket traffic is done here (no send on a route that would
// put a datagram on the wire); the window tests cover sends at real peers.
#include <doctest/doctest.h>

#include "logic_fixture.h"

using C = ControlId;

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
    WorkingState expected = logic.dlg.State();  // as the program starts
    CHECK(expected.m_nProductKind == WorkingState::kNothingChosen);
    CHECK(expected.m_nLinkMode == WorkingState::kNothingChosen);

    logic.form.Click(C::GatewayButton);
    expected.m_nProductKind = WorkingState::kProductGateway;
    expected.m_nLinkMode = WorkingState::kLinkGateway;
    CHECK_MESSAGE(logic.dlg.State() == expected, Describe(logic.dlg.State()));

    // Start over: back to the state at start, whatever was chosen.
    logic.form.Click(C::FieldDeviceButton);
    logic.form.Choose(C::Route, 1);
    CHECK(logic.dlg.State().m_nLinkMode == WorkingState::kLinkSerial);
    logic.form.Click(C::StartOverButton);
    CHECK_MESSAGE(logic.dlg.State() == Logic().dlg.State(), Describe(logic.dlg.State()));
    CHECK(Describe(expected).find("m_nProductKind = 1\n") != std::string::npos);
}
