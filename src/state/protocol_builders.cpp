#include <string>

#include "protocol/protocol_lines.h"
#include "state/protocol_builders.h"

namespace {

constexpr ControlId kSendProtocolRows[] = {ControlId::CommandRow3, ControlId::CommandRow4, ControlId::CommandRow5};
constexpr ControlId kReceiveProtocolRows[] = {ControlId::CommandRow4, ControlId::CommandRow5, ControlId::CommandRow6,
                                              ControlId::CommandRow7, ControlId::CommandRow8};

// Room for the protocol text: the send protocol takes 31 bytes; the receive
// protocol 47 after its six marking bytes are added.
constexpr std::size_t kSendProtocolRoom = 31;
constexpr std::size_t kReceiveProtocolRoom = 47;
constexpr std::size_t kWrapBytes = 6;
constexpr int kHexDataType = 1;

}  // namespace

void ProtocolBuilders::PlaceProtocolLines(const std::vector<std::uint8_t>& bytes, std::uint8_t header,
                                     std::span<const ControlId> rows)
{
    const std::vector<std::string> lines = ProtocolLines(bytes, header);
    for (std::size_t i = 0; i < lines.size() && i < rows.size(); ++i)
        m_view.ShowRow(rows[i], lines[i]);
}

void ProtocolBuilders::OnBuildSendProtocol()
{
    const std::string text = m_form.GetText(ControlId::ProtocolText, kSendProtocolRoom);
    for (ControlId row : kSendProtocolRows)
        m_view.ShowRow(row, "");
    const std::vector<std::uint8_t> bytes = SendProtocolBytes(text, m_form.GetSelection(ControlId::Packing));
    // The count goes through 1027, whose handler rewrites row 2 with it.
    m_form.SetText(ControlId::Count, std::to_string(bytes.size()));
    PlaceProtocolLines(bytes, kSendLineHeader, kSendProtocolRows);
}

void ProtocolBuilders::OnBuildReceiveProtocol()
{
    const int dataType = m_form.GetSelection(ControlId::DataType);
    std::string text;
    if (dataType == kHexDataType) {
        m_form.SetText(ControlId::ProtocolText,
                       WrapReceiveText(m_form.GetText(ControlId::ProtocolText, kReceiveProtocolRoom - kWrapBytes)));
        text = m_form.GetText(ControlId::ProtocolText, kReceiveProtocolRoom);
    } else {
        text = m_form.GetText(ControlId::ProtocolText, kReceiveProtocolRoom);
    }
    for (ControlId row : kReceiveProtocolRows)
        m_view.ShowRow(row, "");
    // The marked span's length goes through 1040, whose handler rewrites row 3.
    if (dataType == kHexDataType)
        m_form.SetText(ControlId::DataTypeValue, std::to_string(MarkedSpanCount(text) - 1));
    PlaceProtocolLines(std::vector<std::uint8_t>(text.begin(), text.end()), kReceiveLineHeader, kReceiveProtocolRows);
}
