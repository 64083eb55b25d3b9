#include "state/morvane_dlg.h"

namespace {

// The 28 controls that carry the large font, in the order it is applied.
constexpr ControlId kLargeFontControls[] = {
    ControlId::NewAddr,        ControlId::CommandRow1,   ControlId::CommandRow2,    ControlId::CommandRow3,
    ControlId::CommandRow4,    ControlId::CommandRow5,   ControlId::CommandRow6,    ControlId::CommandRow7,
    ControlId::CommandRow8,    ControlId::SendLabel,     ControlId::TargetAddr,     ControlId::CanSpeed,
    ControlId::Led,            ControlId::ChannelBaud,   ControlId::Mode,           ControlId::Count,
    ControlId::ConfigCategory, ControlId::ResponseKind,  ControlId::FrameFormat,    ControlId::ConfigValue,
    ControlId::Value80,        ControlId::Model,         ControlId::Route,          ControlId::TitleLabel,
    ControlId::ProtocolText,   ControlId::DataType,      ControlId::DataTypeValue,  ControlId::Packing,
};

constexpr FontSpec kLargeFont{30, 700, true, "돋음체"};

constexpr std::string_view kDefaultGatewayAddress = "192.168.0.8";

}  // namespace

void CMorvaneDlg::ResetView()
{
    m_state.m_nProductKind = kNothingChosen;
    m_state.m_nBaudIndex = 5;
    m_state.m_nMode = 1;
    m_state.m_nModel = kNothingChosen;
    m_state.m_nLinkMode = kNothingChosen;

    // Close the port first, so that the next send opens it with the choices then shown.
    if (m_pSerial)
        CloseSerialPort(*m_pSerial);
    m_pSerial = std::make_unique<SerialPort>();
    m_pSerial->observer = m_pTraffic;
    m_state.m_bSerialOpen = 0;

    for (ControlId row : kCommandRows)
        m_form.SetText(row, "");

    m_form.SetText(ControlId::TargetAddr, kDefaultGatewayAddress);

    for (ControlId id : {ControlId::TargetAddr, ControlId::NewAddr, ControlId::IpSetButton, ControlId::SerialSetButton,
                         ControlId::CanSetButton, ControlId::LedSetButton, ControlId::CanSpeed,
                         ControlId::ChannelBaud, ControlId::Led})
        m_form.Hide(id);
    for (int id = ToInt(ControlId::ProductPromptButton); id <= ToInt(ControlId::ReceiveProtocolButton); ++id)
        m_form.Hide(static_cast<ControlId>(id));

    // After the hiding, so that the controls the reset hides take the font
    // only when they are shown again: the start-up pays for the shown ones alone.
    ApplyLargeFont();
}

void CMorvaneDlg::ApplyLargeFont()
{
    if (m_fontLarge == kNoFont)
        m_fontLarge = m_form.CreateFont(kLargeFont);
    for (ControlId id : kLargeFontControls)
        m_form.SetFont(id, m_fontLarge);
}

void CMorvaneDlg::OnStartOver() { ResetView(); }

// Protocol text changes need no action; the builders read the text when pressed.
void CMorvaneDlg::OnChangeProtocolText() {}
