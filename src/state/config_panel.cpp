#include "protocol/config_record.h"
#include "state/config_panel.h"

namespace {

// How much of the value text each category reads.
constexpr std::size_t kAddressValueRoom = 8;
constexpr std::size_t kValueRoom = 31;

}  // namespace

void ConfigPanel::OnSelChangeConfigCategory()
{
    const int category = m_form.GetSelection(ControlId::ConfigCategory);
    m_state.m_nConfigCategory = category;
    m_state.m_nCategoryShown = category;  // three lists right of the category list, or one value field
    if (HasConfigRecord(category))
        WriteConfigHeader(m_state.m_cfg, category);
    m_view.RenderView();
    ShowConfigRecord();
}

void ConfigPanel::OnSelChangeResponseKind()
{
    SetResponseKindBits(m_state.m_cfg, m_form.GetSelection(ControlId::ResponseKind));
    ShowConfigRecord();
}

void ConfigPanel::OnSelChangeFrameFormat()
{
    SetFrameFormatBit(m_state.m_cfg, m_form.GetSelection(ControlId::FrameFormat));
    ShowConfigRecord();
}

void ConfigPanel::OnSelChangeCanSpeedFieldDevice()
{
    SetCanRateBits(m_state.m_cfg, m_form.GetSelection(ControlId::CanSpeed));
    ShowConfigRecord();
}

void ConfigPanel::OnChangeConfigValue()
{
    if (m_state.m_nConfigCategory == kCategoryReceiveAddress || m_state.m_nConfigCategory == kCategorySendAddress)
        ApplyConfigValueText(m_state.m_cfg, m_state.m_nConfigCategory, m_form.GetText(ControlId::ConfigValue, kAddressValueRoom));
    else if (m_state.m_nConfigCategory == kCategorySendData || m_state.m_nConfigCategory == kCategorySendPeriod)
        ApplyConfigValueText(m_state.m_cfg, m_state.m_nConfigCategory, m_form.GetText(ControlId::ConfigValue, kValueRoom));
    ShowConfigRecord();
}

// Outside categories 0..4 ("CAN설정", or no choice) there is no record to
// show, and row 1 is left empty rather than showing bytes of another category.
void ConfigPanel::ShowConfigRecord()
{
    m_view.ShowRow(ControlId::CommandRow1, FormatConfigRecord(m_state.m_cfg, m_state.m_nConfigCategory));
}
