/*
 * Turns choices in the serial channel's controls into command text for rows 2 and 3. A handler
 * reads its control from the form, updates m_state where the choice has to last, and writes a row.
 * Row 2 is built from the stored mode and baud index, so both must be stored before
 * WriteChannelCommand runs. ApplyMode also decides which controls are visible, while the value and
 * data type handlers share row 3, where the last one to run wins.
 */
#include "protocol/channel_commands.h"
#include "protocol/tavik_protocol.h"
#include "state/morvane_dlg.h"
#include "transport/codec.h"

namespace {

constexpr std::size_t kNumberRoom = 31;
constexpr std::size_t kDataTypeValueRoom = 15;
constexpr int kModelWithEncoder = 2;  // "Tavik-540"
constexpr int kHexDataType = 1;

// Numbers 2 and 3 need no case of their own: they pass the model check, hide Count and show no
// protocol controls.
enum ModeNumber : int {
    kGatewayMode1 = 1,
    kResponseMode = 4,
    kContinuousMode = 5,
    kEncoderMode = 6,
    kSsiMode = 7,
};

constexpr std::string_view kUnsupportedMessage = "지원하지 않는 기능입니다. 제품을 확인하시기 바랍니다.";
constexpr std::string_view kValueFaultMessage = "fault";
constexpr int kProtocolTextExtraWidth = 100;

}  // namespace

void CMorvaneDlg::WriteChannelCommand(std::int32_t count)
{
    // The count is not stored, so a new mode or baud choice writes the row with 0 until Count
    // changes again.
    m_form.SetText(ControlId::CommandRow2, ChannelCommand(ChannelByte(m_state.m_nMode, m_state.m_nBaudIndex), count));
}

void CMorvaneDlg::OnSerialSet()
{
    m_form.Show(ControlId::ChannelBaud);
    WriteChannelCommand(0);
}

void CMorvaneDlg::OnSelChangeChannelBaud()
{
    m_state.m_nBaudIndex = m_form.GetSelection(ControlId::ChannelBaud);
    WriteChannelCommand(0);
}

// List positions start at 0 and mode numbers at 1: item 3 gives mode 4, kResponseMode.
void CMorvaneDlg::OnSelChangeMode() { ApplyMode(m_form.GetSelection(ControlId::Mode) + 1); }

void CMorvaneDlg::ApplyMode(int modeNumber)
{
    m_state.m_nMode = modeNumber;
    WriteChannelCommand(0);
    // Hiding everything first means each branch below only has to show what its own mode uses.
    for (ControlId id : {ControlId::SendProtocolButton, ControlId::ProtocolText, ControlId::DataType,
                         ControlId::Packing, ControlId::ReceiveProtocolButton, ControlId::DataTypeValue})
        m_form.Hide(id);

    // Modes 6 and 7 need model 2: mode 6 on model 0 is refused, mode 5 passes on any model.
    const bool supported = (modeNumber != kEncoderMode && modeNumber != kSsiMode) || m_state.m_nModel == kModelWithEncoder;
    if (!supported) {
        m_form.MessageBox(kUnsupportedMessage);
        // Fall back to "Gateway Mode 1" whole, row 2 and the count field
        // included, so the refused command is never left ready to send.
        m_form.SetSelection(ControlId::Mode, kGatewayMode1 - 1);
        // The nested call goes no deeper, since mode 1 passes the check on any model.
        ApplyMode(kGatewayMode1);
        // Going on with the refused number would show Count again for mode 7.
        return;
    }

    if (modeNumber == kResponseMode || modeNumber == kSsiMode)
        m_form.Show(ControlId::Count);
    else
        m_form.Hide(ControlId::Count);

    if (modeNumber == kResponseMode) {
        m_form.Show(ControlId::SendProtocolButton);
        m_form.Show(ControlId::ProtocolText);
        // Undoes the widening that kContinuousMode may have left.
        m_form.Move(ControlId::ProtocolText, m_state.m_rcProtocolText);
        m_form.Show(ControlId::Packing);
    } else if (modeNumber == kContinuousMode) {
        m_form.Show(ControlId::DataType);
        m_form.Show(ControlId::ReceiveProtocolButton);
        m_form.Show(ControlId::ProtocolText);
        // Measured from the saved rectangle, not the present one, so choosing the mode repeatedly
        // does not keep widening it: a saved width of 200 gives 300 each time.
        m_form.Move(ControlId::ProtocolText,
                    Rect::FromSize(m_state.m_rcProtocolText.left, m_state.m_rcProtocolText.top,
                                   m_state.m_rcProtocolText.Width() + kProtocolTextExtraWidth, m_state.m_rcProtocolText.Height()));
    }
}

void CMorvaneDlg::OnChangeCount() { WriteChannelCommand(ReadDecimalInt(m_form.GetText(ControlId::Count, kNumberRoom))); }

void CMorvaneDlg::OnChangeValue80()
{
    const std::int32_t value = ReadDecimalInt(m_form.GetText(ControlId::Value80, kNumberRoom));
    if (!IsValueCommandInRange(value)) {
        m_form.MessageBox(kValueFaultMessage);
        // Runs this handler again, which writes the same row.
        m_form.SetText(ControlId::Value80, std::to_string(tavik::kValueMax));
        m_form.SetText(ControlId::CommandRow3, ValueCommand(tavik::kValueMax));
        // Leaving here keeps the rejected value out of row 3.
        return;
    }
    m_form.SetText(ControlId::CommandRow3, ValueCommand(value));
}

void CMorvaneDlg::OnSelChangeDataType()
{
    const int selection = m_form.GetSelection(ControlId::DataType);
    if (selection == kHexDataType)
        m_form.Show(ControlId::DataTypeValue);
    else
        m_form.Hide(ControlId::DataTypeValue);
    m_form.SetText(ControlId::CommandRow3, DataTypeCommand(selection));
}

void CMorvaneDlg::OnChangeDataTypeValue()
{
    const std::int32_t value = ReadDecimalInt(m_form.GetText(ControlId::DataTypeValue, kDataTypeValueRoom));
    // The row's present text goes into the new command, so the result depends on what last wrote
    // row 3.
    m_form.SetText(ControlId::CommandRow3, DataTypeValueCommand(m_form.GetText(ControlId::CommandRow3), value));
}
