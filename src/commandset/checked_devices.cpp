#include "commandset/checked_devices.h"

#include "commandset/text_mark.h"

namespace {

// A device's row as one number: what is sent later must be this.
std::uint64_t RowMark(const DeviceRow& row)
{
    constexpr std::string_view kFieldEnd = "\x1F";
    // Each field's mark is carried into the next, with a separator between, so target "ab" with
    // value "c" is not marked as the same text as "a" with "bc". The line number is not part of
    // the mark.
    std::uint64_t mark = MarkOf(kFieldEnd, MarkOf(row.target));
    for (const std::string& value : row.values)
        mark = MarkOf(kFieldEnd, MarkOf(value, mark));
    return mark;
}

}  // namespace

std::optional<CheckedDevices> CheckedDevices::Check(const CommandSet& set, const std::vector<std::string>& columns,
                                                      const ApplySource& where, const SourceOpener& openSource,
                                                      const NameBook& names, std::string& why)
{
    auto checker = DeviceChecker::Make(set, columns, where, why);
    if (!checker)
        return std::nullopt;
    std::vector<std::uint64_t> marks;
    // Typed targets cannot change between the check and the sending: they
    // are kept as checked, each parsed and planned once. A list is read
    // again, with only a mark of each row kept meanwhile.
    const bool typed = where.listName.empty();
    std::vector<ApplyDevice> kept;
    {
        const std::unique_ptr<DeviceSource> source = openSource(why);
        if (!source)
            return std::nullopt;
        DeviceRow row;
        while (source->Next(row, why)) {
            marks.push_back(RowMark(row));
            auto checked = checker->Check(row.target, row.values, row.line, why);
            if (!checked)
                return std::nullopt;
            if (typed)
                kept.push_back(std::move(*checked));
        }
        if (!why.empty())
            return std::nullopt;
    }
    if (marks.empty()) {
        why = "no target";
        return std::nullopt;
    }
    names.lookUp(checker->HostNames());
    checker->UseAddresses(names.addressOf);
    if (!checker->Finish(why))
        return std::nullopt;

    // The second reading looks for no target named twice: the check did, and
    // every row must match what was checked.
    ApplySource again = where;
    again.sharedTargets = true;
    auto sending = DeviceChecker::Make(set, columns, again, why);
    if (!sending)
        return std::nullopt;
    const std::string sourceName = typed ? "the targets" : std::string(where.listName);
    CheckedDevices devices(std::move(*sending), openSource, std::move(marks), sourceName);
    devices.m_kept = std::move(kept);
    devices.m_typed = typed;
    return devices;
}

bool CheckedDevices::Next(ApplyDevice& device, std::string& why)
{
    if (m_typed) {
        if (m_next == m_kept.size())
            return false;
        device = std::move(m_kept[m_next++]);
        return true;
    }
    const std::string notSent = "; the devices from there on were not sent";
    if (!m_source && !(m_source = m_openSource(why))) {
        why += notSent;
        return false;
    }
    DeviceRow row;
    if (m_next == m_marks.size()) {
        if (m_source->Next(row, why) || !why.empty())
            why = m_sourceName + ": changed after it was checked; what was added to it was not sent";
        return false;
    }
    if (!m_source->Next(row, why)) {
        why = (why.empty() ? m_sourceName + ": changed after it was checked: it ends before the devices checked"
                           : why) +
              notSent;
        return false;
    }
    if (RowMark(row) != m_marks[m_next]) {
        why = m_sourceName + ":" + std::to_string(row.line) + ": changed after it was checked" + notSent;
        return false;
    }
    ++m_next;
    auto checked = m_sending.Check(std::move(row.target), std::move(row.values), row.line, why);
    if (!checked) {
        why += notSent;
        return false;
    }
    device = std::move(*checked);
    return true;
}
