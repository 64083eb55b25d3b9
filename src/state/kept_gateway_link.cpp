/*
 * Keeps one gateway link and replaces it when the address changes or the link was forgotten.
 */
#include "state/kept_gateway_link.h"

#include "transport/host_lookup.h"

IDeviceLink* CKeptGatewayLink::ForText(IDeviceLinks& links, const std::string& text)
{
    // Forget leaves m_text in place, so the link itself must be checked too.
    if (m_link && !m_text.empty() && text == m_text)
        return m_link.get();
    const std::optional<in_addr> dotted = ParseDottedIPv4(text);
    if (!dotted)
        return nullptr;
    IDeviceLink& link = For(links, *dotted);
    m_text = text;
    return &link;
}

IDeviceLink& CKeptGatewayLink::For(IDeviceLinks& links, in_addr address)
{
    if (!m_link || m_address.s_addr != address.s_addr) {
        m_link = links.ToGateway(address);
        m_address = address;
    }
    // ForText sets the text again after this call.
    m_text.clear();
    return *m_link;
}
