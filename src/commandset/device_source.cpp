#include "commandset/device_source.h"

bool TypedTargets::Next(DeviceRow& row, std::string&)
{
    if (m_next == m_targets.size())
        return false;
    row = {m_targets[m_next], {}, static_cast<int>(m_next + 1)};
    ++m_next;
    return true;
}

bool ListRows::Open(std::vector<std::string>& columns, std::string& why)
{
    if (!m_file.Open(m_path, why))
        return false;
    std::optional<DeviceRow> row;
    while (!m_parser.HasHeader())
        if (!TakeNextLine(row, why))
            return false;
    columns = m_parser.Columns();
    return true;
}

bool ListRows::Next(DeviceRow& row, std::string& why)
{
    std::optional<DeviceRow> taken;
    while (!taken)
        if (!TakeNextLine(taken, why))
            return false;
    row = std::move(*taken);
    return true;
}

// The next line through the parser: false at the end (why empty when the
// list ended well) or on an error.
bool ListRows::TakeNextLine(std::optional<DeviceRow>& row, std::string& why)
{
    std::string line;
    if (!m_file.NextLine(line, why)) {
        if (why.empty() && !m_parser.Finish())
            why = m_parser.Error();
        return false;
    }
    if (!m_parser.TakeLine(line, row)) {
        why = m_parser.Error();
        return false;
    }
    return true;
}
