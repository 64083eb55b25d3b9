#include "protocol/channel_commands.h"
#include "protocol/tavik_protocol.h"
#include "protocol/send_policy.h"
#include "state/channel_panel.h"
#include "base/codec.h"

namespace {

constexpr std::size_t kNumberRoom = 31;
constexpr std::size_t kDataTypeValueRoom = 15;
constexpr int kHexDataType = 1;

constexpr std::string_view kUnsupportedMessage = "지원하지 않는 기능입니다. 제품을 확인하시기 바랍니다.";

}  // namespace

void ChannelPanel::WriteChannelCommand(std::int32_t count)
{
    m_view.ShowRow(ControlId::CommandRow2, ChannelCommand(ChannelByte(m_state.m_nMode, m_state.m_nBaudIndex), count));
}

void ChannelPanel::OnSerialSet() { WriteChannelCommand(0); }

void ChannelPanel::OnSelChangeChannelBaud()
{
    m_state.m_nBaudIndex = m_form.GetSelection(ControlId::ChannelBaud);
    WriteChannelCommand(0);
}

void ChannelPanel::OnSelChangeMode() { ApplyMode(m_form.GetSelection(ControlId::Mode) + 1); }

void ChannelPanel::ApplyMode(int modeNumber)
{
    m_state.m_nMode = modeNumber;
    m_state.m_bDataTypeValueShown = false;
    WriteChannelCommand(0);
    m_view.RenderView();  // a mode the model does not run shows none of its controls
    if (!ModeSupported(m_state, modeNumber)) {
        m_form.MessageBox(kUnsupportedMessage);
        // Fall back to "Gateway Mode 1" whole, row 2 and the count field
        // included, so the refused command is never left ready to send.
        m_form.SetSelection(ControlId::Mode, WorkingState::kModeGateway1 - 1);
        ApplyMode(WorkingState::kModeGateway1);
    }
}

void ChannelPanel::OnChangeCount() { WriteChannelCommand(ReadDecimalInt(m_form.GetText(ControlId::Count, kNumberRoom))); }

void ChannelPanel::OnChangeValue80()
{
    const std::int32_t value = ReadDecimalInt(m_form.GetText(ControlId::Value80, kNumberRoom));
    if (!IsValueCommandInRange(value)) {
        m_form.MessageBox(kValueFaultMessage);
        // Runs this handler again, which writes the same row.
        m_form.SetText(ControlId::Value80, std::to_string(tavik::kValueMax));
        m_view.ShowRow(ControlId::CommandRow3, ValueCommand(tavik::kValueMax));
        return;
    }
    m_view.ShowRow(ControlId::CommandRow3, ValueCommand(value));
}

void ChannelPanel::OnSelChangeDataType()
{
    const int selection = m_form.GetSelection(ControlId::DataType);
    m_state.m_bDataTypeValueShown = selection == kHexDataType;
    m_view.RenderView();
    m_view.ShowRow(ControlId::CommandRow3, DataTypeCommand(selection));
}

void ChannelPanel::OnChangeDataTypeValue()
{
    const std::int32_t value = ReadDecimalInt(m_form.GetText(ControlId::DataTypeValue, kDataTypeValueRoom));
    m_view.ShowRow(ControlId::CommandRow3, DataTypeValueCommand(m_state.m_rows[2], value));
}
