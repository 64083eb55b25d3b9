#include "commandset/device_list.h"

#include <algorithm>

namespace {

struct CsvRecord {
    std::vector<std::string> fields;
    int line = 0;
};

// Splits the text into records; the reason when a field is unterminated or too long.
class CsvSplitter {
public:
    explicit CsvSplitter(std::string_view text) : m_text(text) {}

    // False at the end of the text or on an error (then Error() says why).
    bool Next(CsvRecord& record)
    {
        record = {};
        while (m_pos < m_text.size() && (m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            SkipLineEnd();
        if (m_pos >= m_text.size())
            return false;
        record.line = m_line;
        for (;;) {
            std::string field;
            if (!ReadField(field))
                return false;
            record.fields.push_back(std::move(field));
            if (m_pos >= m_text.size())
                return true;
            if (m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            SkipLineEnd();
            return true;
        }
    }

    const std::string& Error() const { return m_error; }
    int ErrorLine() const { return m_errorLine; }

private:
    void SkipLineEnd()
    {
        if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n')
            ++m_pos;
        ++m_pos;
        ++m_line;
    }

    bool Fail(std::string why, int line)
    {
        m_error = std::move(why);
        m_errorLine = line;
        return false;
    }

    bool ReadField(std::string& field)
    {
        const int startLine = m_line;
        if (m_pos < m_text.size() && m_text[m_pos] == '"') {
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size())
                    return Fail("a quoted field is not closed", startLine);
                const char c = m_text[m_pos++];
                if (c == '"') {
                    if (m_pos < m_text.size() && m_text[m_pos] == '"') {
                        field.push_back('"');
                        ++m_pos;
                        continue;
                    }
                    if (m_pos < m_text.size() && m_text[m_pos] != ',' && m_text[m_pos] != '\n' &&
                        m_text[m_pos] != '\r')
                        return Fail("text after a quoted field's closing quote", m_line);
                    return true;
                }
                if (c == '\n')
                    ++m_line;
                field.push_back(c);
                if (field.size() > kMostFieldBytes)
                    return Fail("a field longer than " + std::to_string(kMostFieldBytes) + " bytes", startLine);
            }
        }
        while (m_pos < m_text.size() && m_text[m_pos] != ',' && m_text[m_pos] != '\n' && m_text[m_pos] != '\r') {
            if (m_text[m_pos] == '"')
                return Fail("a quote inside an unquoted field (quote the whole field and double the quote)", m_line);
            field.push_back(m_text[m_pos++]);
            if (field.size() > kMostFieldBytes)
                return Fail("a field longer than " + std::to_string(kMostFieldBytes) + " bytes", startLine);
        }
        return true;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_line = 1;
    std::string m_error;
    int m_errorLine = 0;
};

// True when the text is well-formed UTF-8 with no control character but tab.
bool IsCleanText(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t') || c == 0x7F)
                return false;
            ++i;
            continue;
        }
        const std::size_t length = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

DeviceListRead ReadDeviceList(std::string_view text, std::string_view fileName)
{
    const std::string file(fileName);
    const auto fail = [&](int line, const std::string& why) {
        return DeviceListRead{std::nullopt, file + (line > 0 ? ":" + std::to_string(line) : "") + ": " + why};
    };
    if (text.size() > kMostListFileBytes)
        return fail(0, "the file has " + std::to_string(text.size()) + " bytes, more than a device list may have (" +
                           std::to_string(kMostListFileBytes) + ")");
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    CsvSplitter splitter(text);
    CsvRecord record;
    if (!splitter.Next(record))
        return fail(splitter.ErrorLine(), splitter.Error().empty() ? "no header row (target, then one column per open value)"
                                                                   : splitter.Error());
    DeviceList list;
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const std::string name = Trimmed(record.fields[i]);
        if (!IsCleanText(name))
            return fail(record.line, "column " + std::to_string(i + 1) + "'s name has a control character or a line break, or is not UTF-8");
        if (i == 0)
            continue;
        if (name.empty())
            return fail(record.line, "column " + std::to_string(i + 1) + " has no name");
        if (std::find(list.columns.begin(), list.columns.end(), name) != list.columns.end())
            return fail(record.line, "column \"" + name + "\" is named twice");
        list.columns.push_back(name);
    }
    while (splitter.Next(record)) {
        if (list.rows.size() == kMostDevices)
            return fail(record.line, "more than " + std::to_string(kMostDevices) + " devices");
        if (record.fields.size() != list.columns.size() + 1)
            return fail(record.line, std::to_string(record.fields.size()) + " fields where the header has " +
                                         std::to_string(list.columns.size() + 1));
        DeviceRow row;
        row.line = record.line;
        for (std::string& field : record.fields) {
            field = Trimmed(field);
            if (!IsCleanText(field))
                return fail(record.line, "a field with a control character or a line break, or not UTF-8");
        }
        row.target = std::move(record.fields[0]);
        if (row.target.empty())
            return fail(record.line, "no target");
        row.values.assign(std::make_move_iterator(record.fields.begin() + 1),
                          std::make_move_iterator(record.fields.end()));
        list.rows.push_back(std::move(row));
    }
    if (!splitter.Error().empty())
        return fail(splitter.ErrorLine(), splitter.Error());
    if (list.rows.empty())
        return fail(record.line, "no device below the header row");
    return {std::move(list), {}};
}

std::optional<std::size_t> ColumnIndex(const DeviceList& list, std::string_view name)
{
    const auto found = std::find(list.columns.begin(), list.columns.end(), name);
    if (found == list.columns.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - list.columns.begin());
}
