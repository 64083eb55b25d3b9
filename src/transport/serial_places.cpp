/*
 * Looks a port's name up in one table of remote kinds and passes the question to the matching row.
 * The first row whose scheme begins the name decides, and a name without a match counts as a
 * device of this computer. The message texts are built from the same table, in row order.
 */
#include "transport/serial_places.h"

#include <algorithm>
#include <array>

#include "transport/serial_server.h"

namespace {

// The places elsewhere a serial line can be: one row a kind.
const std::array kKinds{
    kRawTcpServerLine,
    kRfc2217ServerLine,
};

}  // namespace

bool NameHasScheme(std::string_view name, std::string_view scheme)
{
    return name.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), name.begin(),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

std::span<const RemoteLineKind> RemoteLineKinds() { return kKinds; }

const RemoteLineKind* RemoteLineKindOf(std::string_view name)
{
    for (const RemoteLineKind& kind : kKinds)
        if (NameHasScheme(name, kind.scheme))
            return &kind;
    return nullptr;
}

std::string RemoteLineProblem(std::string_view name)
{
    const RemoteLineKind* kind = RemoteLineKindOf(name);
    return kind ? kind->problem(name) : std::string();
}

std::string RemoteLineIdentity(std::string_view name)
{
    const RemoteLineKind* kind = RemoteLineKindOf(name);
    // A name with a problem comes back as written, so identity is only asked about well-formed
    // names.
    return kind && kind->problem(name).empty() ? kind->identity(name) : std::string(name);
}

std::string RemoteLineForms(std::string_view before, bool korean)
{
    std::string text;
    for (const RemoteLineKind& kind : kKinds)
        text += (text.empty() ? "" : ", ") + std::string(before) + std::string(korean ? kind.koreanForm : kind.form);
    return text;
}

std::string RemoteLineFamilies(bool korean)
{
    std::string text;
    std::string_view family;
    for (const RemoteLineKind& kind : kKinds) {
        // Only neighbouring rows are joined, so rows of one family must stand together in the
        // table or its heading is repeated.
        if (kind.family != family) {
            family = kind.family;
            text += (text.empty() ? "" : "; ") + std::string(korean ? kind.koreanFamily : kind.family) + ": ";
        } else {
            text += ", ";
        }
        text += korean ? kind.koreanForm : kind.form;
    }
    return text;
}
