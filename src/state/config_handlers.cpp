#include "protocol/config_record.h"
#include "state/morvane_dlg.h"

namespace {

// How much of the value text each category reads.
constexpr std::size_t kAddressValueRoom = 8;
constexpr std::size_t kValueRoom = 31;

}  // namespace

void CMorvaneDlg::OnSelChangeConfigCategory()
{
    const int category = m_form.GetSelection(ControlId::ConfigCategory);
    for (ControlId id : {ControlId::CanSpeed, ControlId::ResponseKind, ControlId::FrameFormat, ControlId::ConfigValue})
        m_form.Hide(id);
    m_state.m_nConfigCategory = category;

    const Rect& rc = m_state.m_rcCanSpeed;
    const int w = rc.Width();
    const int h = rc.Height();
    if (category == kCategoryCommunication) {
        WriteConfigHeader(m_state.m_cfg, category);
        // Three lists side by side, 10 pixels apart, right of the category list.
        m_form.Show(ControlId::CanSpeed);
        m_form.Move(ControlId::CanSpeed, Rect::FromSize(rc.right + 60, rc.top, w - 100, h));
        m_form.Show(ControlId::ResponseKind);
        m_form.Move(ControlId::ResponseKind, Rect::FromSize(rc.left + 2 * w - 30, rc.top, w - 50, h));
        m_form.Show(ControlId::FrameFormat);
        m_form.Move(ControlId::FrameFormat, Rect::FromSize(rc.left + 3 * w - 70, rc.top, w - 70, h));
    } else if (HasConfigRecord(category)) {
        WriteConfigHeader(m_state.m_cfg, category);
        m_form.Show(ControlId::ConfigValue);
        m_form.Move(ControlId::ConfigValue, Rect::FromSize(rc.right + 60, rc.top, w, h + 14));
    }
    ShowConfigRecord();
}

void CMorvaneDlg::OnSelChangeResponseKind()
{
    SetResponseKindBits(m_state.m_cfg, m_form.GetSelection(ControlId::ResponseKind));
    ShowConfigRecord();
}

void CMorvaneDlg::OnSelChangeFrameFormat()
{
    SetFrameFormatBit(m_state.m_cfg, m_form.GetSelection(ControlId::FrameFormat));
    ShowConfigRecord();
}

void CMorvaneDlg::OnSelChangeCanSpeedFieldDevice()
{
    SetCanRateBits(m_state.m_cfg, m_form.GetSelection(ControlId::CanSpeed));
    ShowConfigRecord();
}

void CMorvaneDlg::OnChangeConfigValue()
{
    if (m_state.m_nConfigCategory == kCategoryReceiveAddress || m_state.m_nConfigCategory == kCategorySendAddress)
        ApplyConfigValueText(m_state.m_cfg, m_state.m_nConfigCategory, m_form.GetText(ControlId::ConfigValue, kAddressValueRoom));
    else if (m_state.m_nConfigCategory == kCategorySendData || m_state.m_nConfigCategory == kCategorySendPeriod)
        ApplyConfigValueText(m_state.m_cfg, m_state.m_nConfigCategory, m_form.GetText(ControlId::ConfigValue, kValueRoom));
    ShowConfigRecord();
}

// Outside categories 0..4 ("CAN설정", or no choice) there is no record to
// show, and row 1 is left empty rather than showing bytes of another category.
void CMorvaneDlg::ShowConfigRecord()
{
    m_form.SetText(ControlId::CommandRow1, FormatConfigRecord(m_state.m_cfg, m_state.m_nConfigCategory));
}
