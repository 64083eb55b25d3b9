#pragma once

#include <memory>
#include <string>

#include "transport/device_links.h"
#include "net_types.h"

// The link to the gateway the window sends to, kept while the sends go to
// the same address, with the address text it was read from: a press of the
// send button with the address unchanged reads no text and makes no link.
class CKeptGatewayLink {
public:
    // The link for a dotted address as typed; nullptr when the text is none
    // (empty, or a host name to look up).
    IDeviceLink* ForText(IDeviceLinks& links, const std::string& text);
    // The link for an address a host name was found at.
    IDeviceLink& For(IDeviceLinks& links, in_addr address);
    // The next send makes its link afresh (other links, or a new endpoint).
    void Forget() { m_link.reset(); }

private:
    std::unique_ptr<IDeviceLink> m_link;
    in_addr m_address{};
    std::string m_text;  // the dotted text m_address was read from; empty for a looked-up name's
};
