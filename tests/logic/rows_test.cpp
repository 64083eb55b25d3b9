// What the command rows and fields hold after what a user does: every
// composer reached through its handlers, the chains between handlers (a
// field set by one handler runs the next) and the leftovers they keep.
#include <doctest/doctest.h>

#include "logic_fixture.h"

namespace {

using C = ControlId;

// One row of a table: the steps a user takes from a fresh start, and what must hold afterwards.
// The message list is empty unless a case gives one, and it is compared every time, so a case that
// names no message also demands that none was shown.
struct Case {
    const char* name;
    std::vector<Step> steps;
    // Controls not listed here are not checked, so a case has to name each leftover it cares
    // about, including the rows that must be empty.
    Texts expected;
    std::vector<std::string> messages = {};
};

// Every case gets its own Logic. This matters because the dialog keeps values across resets and
// product changes, and a shared one would let an earlier case decide a later result.
void Check(const Case& c)
{
    CAPTURE(c.name);
    Logic logic;
    TakeAll(logic, c.steps);
    for (const auto& expected : c.expected) {
        // Taken as a number so that a failed check reports which control was wrong.
        const int control = ToInt(expected.first);
        CAPTURE(control);
        CHECK(logic.form.GetText(expected.first) == expected.second);
    }
    // The whole list is compared, so a message shown twice fails as well as a missing one.
    CHECK(logic.form.messages == c.messages);
}

// Nearly all the handlers tested here depend on the product, so each case starts from one of these
// two lists.
const std::vector<Step> kFieldDevice{Clicked(C::FieldDeviceButton)};
const std::vector<Step> kGateway{Clicked(C::GatewayButton)};

// Takes the first list by value, so the shared starting lists stay as they are. The result can be
// passed in again to extend a sequence further, as the cases about leftovers do.
std::vector<Step> Then(std::vector<Step> first, std::initializer_list<Step> more)
{
    first.insert(first.end(), more);
    return first;
}

}  // namespace

TEST_CASE("the gateway's commands in row 1")
{
    const Case cases[] = {
        {"a new address, typed", Then(kGateway, {Typed(C::NewAddr, "192.168.0.10")}),
         {{C::CommandRow1, "FC 01 C0 A8 00 0A "}}},
        {"the widest address", Then(kGateway, {Typed(C::NewAddr, "255.255.255.255")}),
         {{C::CommandRow1, "FC 01 FF FF FF FF "}}},
        {"three dots: the empty fourth part reads 0",
         Then(kGateway, {Typed(C::NewAddr, "192.168.0.")}), {{C::CommandRow1, "FC 01 C0 A8 00 00 "}}},
        {"IP 설정 empties the field and writes the bare command",
         Then(kGateway, {Typed(C::NewAddr, "10.0.0.7"), Clicked(C::IpSetButton)}),
         {{C::NewAddr, ""}, {C::CommandRow1, "FC 01 "}}},
        {"IP 설정 with the field already empty", Then(kGateway, {Clicked(C::IpSetButton), Set(C::CommandRow1, ""),
                                                                Clicked(C::IpSetButton)}),
         {{C::CommandRow1, "FC 01 "}}},
        {"CAN 설정 presets 1M", Then(kGateway, {Clicked(C::CanSetButton)}),
         {{C::CanSpeed, "1M"}, {C::CommandRow1, "FC 02 06"}}},
        {"a CAN rate chosen", Then(kGateway, {Clicked(C::CanSetButton), Chosen(C::CanSpeed, 3)}),
         {{C::CommandRow1, "FC 02 03"}}},
        {"상태LED 설정 presets 0xFF", Then(kGateway, {Clicked(C::LedSetButton)}),
         {{C::Led, "0xFF"}, {C::CommandRow1, "FC 03 FF"}}},
        {"the LED off", Then(kGateway, {Clicked(C::LedSetButton), Chosen(C::Led, 0)}), {{C::CommandRow1, "FC 03 00"}}},
        {"for a field device CAN and LED write nothing",
         Then(kFieldDevice, {Clicked(C::CanSetButton), Clicked(C::LedSetButton)}), {{C::CommandRow1, ""}}},
        {"the hidden CAN list keeps the 1M of CAN 설정 for category 0",
         Then(kFieldDevice, {Clicked(C::CanSetButton), Chosen(C::ConfigCategory, 0)}), {{C::CanSpeed, "1M"}}},
        {"the address field outlives the reset, row 1 does not",
         Then(kGateway, {Typed(C::NewAddr, "192.168.0.10"), Clicked(C::GatewayButton)}),
         {{C::NewAddr, "192.168.0.10"}, {C::CommandRow1, ""}}},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST_CASE("the field device's configuration record in row 1")
{
    // Chooses the category and then types the value. The order matters, because the category on
    // show decides how the text is read: A1B2C3D4 is a receive address under 1 and a send address
    // under 3.
    const auto category = [](int index, std::string typed) {
        return Then(kFieldDevice, {Chosen(C::ConfigCategory, index), Typed(C::ConfigValue, std::move(typed))});
    };
    // The rate sits in the low digit of the communication byte: going from index 6 to 3 turns 76
    // into 73 and leaves the 7. Send data starts with its length, so 03 shows three of the bytes
    // AA BB CC DD, while FF shows the four there are. A period keeps its low 16 bits, high byte
    // first: 1000 is 03 E8, 65537 wraps to 00 01 and -1 becomes FF FF. The text 1G gives 27 in an
    // address but 17 in send data, so the two readers must not be merged.
    const Case cases[] = {
        {"communication from the three lists",
         Then(kFieldDevice, {Chosen(C::ConfigCategory, 0), Chosen(C::CanSpeed, 6), Chosen(C::ResponseKind, 1),
                             Chosen(C::FrameFormat, 1)}),
         {{C::CommandRow1, "10 00 76 "}}},
        {"communication: a rate replaces only its own bits",
         Then(kFieldDevice, {Chosen(C::ConfigCategory, 0), Chosen(C::CanSpeed, 6), Chosen(C::ResponseKind, 1),
                             Chosen(C::FrameFormat, 1), Chosen(C::CanSpeed, 3)}),
         {{C::CommandRow1, "10 00 73 "}}},
        {"communication before any choice", Then(kFieldDevice, {Chosen(C::ConfigCategory, 0)}),
         {{C::CommandRow1, "10 00 00 "}}},
        {"receive address", category(1, "A1B2C3D4"), {{C::CommandRow1, "10 10 A1 B2 C3 D4 "}}},
        {"send address", category(3, "A1B2C3D4"), {{C::CommandRow1, "10 31 A1 B2 C3 D4 "}}},
        {"a short address", category(1, "A1B2"), {{C::CommandRow1, "10 10 A1 B2 00 00 "}}},
        {"one digit", category(1, "A"), {{C::CommandRow1, "10 10 A0 00 00 00 "}}},
        {"lower case", category(3, "ab"), {{C::CommandRow1, "10 31 AB 00 00 00 "}}},
        {"a raw low digit", category(1, "1G"), {{C::CommandRow1, "10 10 27 00 00 00 "}}},
        {"send data, length 3", category(2, "03AABBCCDD"), {{C::CommandRow1, "10 20 03 AA BB CC "}}},
        {"send data, length 0", category(2, "00"), {{C::CommandRow1, "10 20 00 "}}},
        {"send data, length FF", category(2, "FFAABBCCDD"), {{C::CommandRow1, "10 20 FF AA BB CC DD "}}},
        {"send data, a hex low digit", category(2, "1G"), {{C::CommandRow1, "10 20 17 00 00 00 00 "}}},
        {"period 1000", category(4, "1000"), {{C::CommandRow1, "10 40 03 E8 "}}},
        {"period 65537", category(4, "65537"), {{C::CommandRow1, "10 40 00 01 "}}},
        {"period -1", category(4, "-1"), {{C::CommandRow1, "10 40 FF FF "}}},
        {"period letters", category(4, "x1"), {{C::CommandRow1, "10 40 00 00 "}}},
        {"the record outlives categories: communication shows its byte 2",
         Then(category(1, "A1B2C3D4"), {Chosen(C::ConfigCategory, 0)}), {{C::CommandRow1, "10 00 A1 "}}},
        {"A1 above 4: send data shows all seven bytes, byte 6 never written",
         Then(category(1, "A1B2C3D4"), {Chosen(C::ConfigCategory, 2)}), {{C::CommandRow1, "10 20 A1 B2 C3 D4 00 "}}},
        {"the value field outlives categories",
         Then(category(1, "A1B2C3D4"), {Chosen(C::ConfigCategory, 3)}),
         {{C::CommandRow1, "10 31 A1 B2 C3 D4 "}, {C::ConfigValue, "A1B2C3D4"}}},
        {"the record outlives resets and products",
         Then(category(1, "A1B2C3D4"), {Clicked(C::StartOverButton), Clicked(C::GatewayButton),
                                        Clicked(C::FieldDeviceButton)}),
         {{C::CommandRow1, ""}}},
        {"... and shows again with its category",
         Then(category(1, "A1B2C3D4"), {Clicked(C::StartOverButton), Clicked(C::GatewayButton),
                                        Clicked(C::FieldDeviceButton), Chosen(C::ConfigCategory, 1)}),
         {{C::CommandRow1, "10 10 A1 B2 C3 D4 "}}},
        {"CAN설정 shows no record", Then(category(1, "11"), {Chosen(C::ConfigCategory, 5)}), {{C::CommandRow1, ""}}},
    };
    // The cases can stand in any order, since the record that outlives resets still ends with its
    // dialog.
    for (const Case& c : cases)
        Check(c);
}

TEST_CASE("the serial channel's commands in rows 2 and 3")
{
    const std::string unsupported = "지원하지 않는 기능입니다. 제품을 확인하시기 바랍니다.";
    // In row 2 the third byte joins two lists: its high digit is the mode index plus one and its
    // low digit the baud index. Mode 6 at baud 8 gives 78, and mode 3 at the preset 5 gives 45.
    // The count follows in hex and is not cut to a byte, so 300 prints as 12C. In row 3, data type
    // index 1 gives 02, and choosing a type puts its value back to 00. The 80 value runs from 0 to
    // 10; 11 and -1 both show "fault" and leave 10.
    const Case cases[] = {
        {"직렬통신 설정: mode 1 at 115200", Then(kFieldDevice, {Clicked(C::SerialSetButton)}),
         {{C::CommandRow2, "20 00 15 00"}}},
        {"a baud rate chosen", Then(kFieldDevice, {Clicked(C::SerialSetButton), Chosen(C::ChannelBaud, 8)}),
         {{C::CommandRow2, "20 00 18 00"}}},
        {"SSI on the Tavik-540",
         Then(kFieldDevice, {Chosen(C::ChannelBaud, 8), Chosen(C::Model, 2), Chosen(C::Mode, 6)}),
         {{C::CommandRow2, "20 00 78 00"}}},
        {"the count rewrites row 2", Then(kFieldDevice, {Chosen(C::Mode, 3), Typed(C::Count, "5")}),
         {{C::CommandRow2, "20 00 45 05"}}},
        {"a count past a byte prints whole",
         Then(kFieldDevice, {Chosen(C::Mode, 3), Typed(C::Count, "5"), Cleared(C::Count), Typed(C::Count, "300")}),
         {{C::CommandRow2, "20 00 45 12C"}}},
        {"value 7", Then(kFieldDevice, {Typed(C::Value80, "7")}), {{C::CommandRow3, "80 07"}, {C::Value80, "7"}}},
        {"value 7, emptied again", Then(kFieldDevice, {Typed(C::Value80, "7"), Cleared(C::Value80)}),
         {{C::CommandRow3, "80 00"}}},
        {"value 10", Then(kFieldDevice, {Typed(C::Value80, "10")}), {{C::CommandRow3, "80 0A"}, {C::Value80, "10"}}},
        {"value 11: refused, the field and row at 10", Then(kFieldDevice, {Typed(C::Value80, "11")}),
         {{C::CommandRow3, "80 0A"}, {C::Value80, "10"}}, {"fault"}},
        {"value -1: refused", Then(kFieldDevice, {Typed(C::Value80, "-1")}),
         {{C::CommandRow3, "80 0A"}, {C::Value80, "10"}}, {"fault"}},
        {"value letters read as 0", Then(kFieldDevice, {Typed(C::Value80, "ab")}),
         {{C::CommandRow3, "80 00"}, {C::Value80, "ab"}}},
        {"data type HEX", Then(kFieldDevice, {Chosen(C::Mode, 4), Chosen(C::DataType, 1)}),
         {{C::CommandRow3, "20 20 02 00"}}},
        {"data type HEX with its value",
         Then(kFieldDevice, {Chosen(C::Mode, 4), Chosen(C::DataType, 1), Typed(C::DataTypeValue, "10")}),
         {{C::CommandRow3, "20 20 02 0A"}}},
        {"data type ASCII after HEX",
         Then(kFieldDevice, {Chosen(C::Mode, 4), Chosen(C::DataType, 1), Typed(C::DataTypeValue, "10"),
                             Chosen(C::DataType, 0)}),
         {{C::CommandRow3, "20 20 01 00"}}},
        {"with row 3 empty, the data type's value stands alone after a blank",
         Then(kFieldDevice, {Chosen(C::Mode, 4), Chosen(C::DataType, 1), Set(C::CommandRow3, ""),
                             Typed(C::DataTypeValue, "3")}),
         {{C::CommandRow3, " 03"}}},
    };
    for (const Case& c : cases)
        Check(c);

    // Encoder and SSI need the Tavik-540: refused with the window's words,
    // and the mode falls back to "Gateway Mode 1" whole.
    for (int mode : {5, 6}) {
        // These are the models other than 2, the one that allows modes 5 and 6. The -1 stands for
        // no model chosen and is never passed to the form.
        for (int model : {-1, 0, 1, 3}) {
            CAPTURE(mode);
            CAPTURE(model);
            Logic logic;
            TakeAll(logic, kFieldDevice);
            if (model >= 0)
                logic.form.Choose(C::Model, model);
            logic.form.Choose(C::Mode, 3);  // the count field is showing before the refusal
            logic.form.Choose(C::Mode, mode);
            // Exactly one message: falling back to the first mode must not raise a second refusal.
            CHECK(logic.form.messages == std::vector<std::string>{unsupported});
            // The list counts from 0 and the state from 1, so both lines describe the same mode.
            CHECK(logic.form.GetSelection(C::Mode) == 0);
            CHECK(logic.dlg.State().m_nMode == 1);
            // Row 2 has to be rewritten for the fallback: its third byte is 15 again, not the 45
            // that mode 3 wrote a moment earlier.
            CHECK(logic.form.GetText(C::CommandRow2) == "20 00 15 00");
            CHECK_FALSE(logic.form.IsShown(C::Count));
        }
    }
}

TEST_CASE("the send and receive protocol builders and their chains into rows 2 and 3")
{
    // Makes the steps of one send build. A packing of -1 leaves that list untouched. The 99s
    // separate the rows the builder clears from those it never writes: an unused row 4 or 5 must
    // end empty, while rows 6 to 8 keep their 99.
    const auto send = [](int packing, std::string text) {
        std::vector<Step> steps = Then(kFieldDevice, {Chosen(C::Mode, 3)});
        if (packing >= 0)
            steps.push_back(Chosen(C::Packing, packing));
        for (ControlId row : {C::CommandRow3, C::CommandRow4, C::CommandRow5, C::CommandRow6, C::CommandRow7,
                              C::CommandRow8})
            steps.push_back(Set(row, "99"));  // left from an earlier build
        steps.push_back(Typed(C::ProtocolText, std::move(text)));
        steps.push_back(Clicked(C::SendProtocolButton));
        return steps;
    };
    // Rows 6 to 8 are not the send builder's.
    const Texts untouched{{C::CommandRow6, "99"}, {C::CommandRow7, "99"}, {C::CommandRow8, "99"}};
    // Adds the count and rows 2 to 5 to the untouched rows. The two sets share no control, so no
    // expectation is lost on inserting.
    const auto sent = [&](std::string count, std::string row2, std::string row3, std::string row4,
                          std::string row5) {
        Texts t = untouched;
        t.insert({{C::Count, count}, {C::CommandRow2, row2}, {C::CommandRow3, row3}, {C::CommandRow4, row4},
                  {C::CommandRow5, row5}});
        return t;
    };
    // The receive build owns rows 4 to 8, so all five are filled beforehand and must be
    // overwritten or emptied. Row 3 is not filled, because choosing the data type has already
    // written it.
    const auto receive = [](int dataType, std::string text) {
        std::vector<Step> steps = Then(kFieldDevice, {Chosen(C::Mode, 4), Chosen(C::DataType, dataType)});
        for (ControlId row : {C::CommandRow4, C::CommandRow5, C::CommandRow6, C::CommandRow7, C::CommandRow8})
            steps.push_back(Set(row, "99"));
        steps.push_back(Set(C::ProtocolText, std::move(text)));
        steps.push_back(Clicked(C::ReceiveProtocolButton));
        return steps;
    };
    // Thirty characters are exactly five lines of six bytes, with headers 20 30 to 20 34. With a
    // thirty-first the expected rows stay the same, so the extra byte is dropped.
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    const Texts thirtyRows{{C::CommandRow4, "20 30 41 42 43 44 45 46 "}, {C::CommandRow5, "20 31 47 48 49 4A 4B 4C "},
                           {C::CommandRow6, "20 32 4D 4E 4F 50 51 52 "}, {C::CommandRow7, "20 33 53 54 55 56 57 58 "},
                           {C::CommandRow8, "20 34 59 5A 30 31 32 33 "}, {C::CommandRow3, "20 20 03 00"},
                           {C::DataTypeValue, ""}};
    // A send build has three lines of six bytes. Six bytes fill the first and still open a bare
    // "20 11 ", but eighteen open no fourth. Twenty bytes show eighteen, yet the count says 20,
    // which is 14 in row 2. HEX packing halves the length: ABC is one byte, and "12 34" is 12 and
    // 03, as the blank reads as 0 and the last 4 is left over. A receive build in HEX writes its
    // marks into the text field itself, so a second click wraps the wrapped text and its length
    // falls from 2 to 0.
    const Case cases[] = {
        {"send, ASCII HELLO", send(0, "HELLO"), sent("5", "20 00 45 05", "20 10 48 45 4C 4C 4F ", "", "")},
        {"send, ASCII six", send(0, "ABCDEF"), sent("6", "20 00 45 06", "20 10 41 42 43 44 45 46 ", "20 11 ", "")},
        {"send, ASCII twenty", send(0, "ABCDEFGHIJKLMNOPQRST"),
         sent("20", "20 00 45 14", "20 10 41 42 43 44 45 46 ", "20 11 47 48 49 4A 4B 4C ", "20 12 4D 4E 4F 50 51 52 ")},
        {"send, ASCII eighteen", send(0, "ABCDEFGHIJKLMNOPQR"),
         sent("18", "20 00 45 12", "20 10 41 42 43 44 45 46 ", "20 11 47 48 49 4A 4B 4C ", "20 12 4D 4E 4F 50 51 52 ")},
        {"send, HEX eight", send(1, "A1A2A3A4A5A6A7A8"),
         sent("8", "20 00 45 08", "20 10 A1 A2 A3 A4 A5 A6 ", "20 11 A7 A8 ", "")},
        {"send, HEX odd", send(1, "ABC"), sent("1", "20 00 45 01", "20 10 AB ", "", "")},
        {"send, HEX with a blank", send(1, "12 34"), sent("2", "20 00 45 02", "20 10 12 03 ", "", "")},
        {"send, empty", send(0, ""), sent("0", "20 00 45 00", "20 10 ", "", "")},
        {"send, no packing chosen", send(-1, "AB"), sent("2", "20 00 45 02", "20 10 41 42 ", "", "")},
        {"receive, ASCII", receive(0, "AB"),
         {{C::ProtocolText, "AB"}, {C::DataTypeValue, ""}, {C::CommandRow3, "20 20 01 00"},
          {C::CommandRow4, "20 30 41 42 "}, {C::CommandRow5, ""}, {C::CommandRow8, ""}}},
        {"receive, HEX: marked, its span's length through the value field into row 3", receive(1, "AB"),
         {{C::ProtocolText, "' 'AB'*'"}, {C::DataTypeValue, "2"}, {C::CommandRow3, "20 20 02 02"},
          {C::CommandRow4, "20 30 27 20 27 41 42 27 "}, {C::CommandRow5, "20 31 2A 27 "}, {C::CommandRow6, ""}}},
        {"receive, HEX empty", receive(1, ""),
         {{C::ProtocolText, "' ''*'"}, {C::DataTypeValue, "0"}, {C::CommandRow3, "20 20 02 00"},
          {C::CommandRow4, "20 30 27 20 27 27 2A 27 "}, {C::CommandRow5, "20 31 "}, {C::CommandRow6, ""}}},
        {"receive, thirty bytes", receive(2, thirty), thirtyRows},
        {"receive, thirty-one bytes: five lines at most", receive(2, thirty + "4"), thirtyRows},
        {"receive, a second HEX build wraps again",
         Then(receive(1, "AB"), {Clicked(C::ReceiveProtocolButton)}),
         {{C::ProtocolText, "' '' 'AB'*''*'"}, {C::DataTypeValue, "0"}, {C::CommandRow3, "20 20 02 00"},
          {C::CommandRow4, "20 30 27 20 27 27 20 27 "}, {C::CommandRow5, "20 31 41 42 27 2A 27 27 "},
          {C::CommandRow6, "20 32 2A 27 "}, {C::CommandRow7, ""}}},
    };
    for (const Case& c : cases)
        Check(c);
}
