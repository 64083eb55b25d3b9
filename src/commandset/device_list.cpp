#include "commandset/device_list.h"

#include <algorithm>

#include "commandset/text_file.h"

namespace {

// The fields of one line; the reason when a quote is misplaced or a field too long.
bool SplitFields(std::string_view line, std::vector<std::string>& fields, std::string& why)
{
    fields.clear();
    std::size_t pos = 0;
    for (;;) {
        std::string field;
        // A field counts as quoted only when the quote is its very first byte: "a,b",5 gives a,b
        // and 5, while a space before the quote leads to the unquoted branch, which refuses it.
        if (pos < line.size() && line[pos] == '"') {
            ++pos;
            for (;;) {
                if (pos >= line.size()) {
                    why = "a quoted field is not closed on its line (no field holds a line break)";
                    return false;
                }
                const char c = line[pos++];
                if (c == '"') {
                    // Two quotes in a row stand for one: "x ""y""" gives x "y".
                    if (pos < line.size() && line[pos] == '"') {
                        field.push_back('"');
                        ++pos;
                        continue;
                    }
                    if (pos < line.size() && line[pos] != ',') {
                        why = "text after a quoted field's closing quote";
                        return false;
                    }
                    break;
                }
                field.push_back(c);
            }
        } else {
            while (pos < line.size() && line[pos] != ',') {
                if (line[pos] == '"') {
                    why = "a quote inside an unquoted field (quote the whole field and double the quote)";
                    return false;
                }
                field.push_back(line[pos++]);
            }
        }
        if (field.size() > kMostFieldBytes) {
            why = "a field longer than " + std::to_string(kMostFieldBytes) + " bytes";
            return false;
        }
        fields.push_back(std::move(field));
        // After a last comma the loop runs once more with pos at the end, so the line "a," gives
        // two fields, the second empty.
        if (pos >= line.size())
            return true;
        ++pos;  // the comma
    }
}

// True when the text is well-formed UTF-8 with no control character, tab
// included: a field is printed in lines whose fields tabs separate.
bool IsCleanText(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F)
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

bool DeviceListParser::Fail(const std::string& why)
{
    m_error = m_file + (m_line > 0 ? ":" + std::to_string(m_line) : std::string()) + ": " + why;
    return false;
}

bool DeviceListParser::TakeLine(std::string_view line, std::optional<DeviceRow>& row)
{
    row.reset();
    ++m_line;
    if (m_line == 1 && line.starts_with("\xEF\xBB\xBF"))
        line.remove_prefix(3);
    if (line.find_first_not_of(" \t") == std::string_view::npos)
        return true;  // a blank line
    std::vector<std::string> fields;
    std::string why;
    if (!SplitFields(line, fields, why))
        return Fail(why);
    for (std::string& field : fields) {
        field = Trimmed(field);
        if (!IsCleanText(field))
            return Fail("a field with a control character (a tab, a line break, an escape), or not UTF-8");
    }
    if (!m_header) {
        m_header = true;
        for (std::size_t i = 1; i < fields.size(); ++i) {
            if (fields[i].empty())
                return Fail("column " + std::to_string(i + 1) + " has no name");
            if (std::find(m_columns.begin(), m_columns.end(), fields[i]) != m_columns.end())
                return Fail("column \"" + fields[i] + "\" is named twice");
            m_columns.push_back(fields[i]);
        }
        return true;
    }
    if (m_devices == kMostDevices)
        return Fail("more than " + std::to_string(kMostDevices) + " devices");
    if (fields.size() != m_columns.size() + 1)
        return Fail(std::to_string(fields.size()) + " fields where the header has " +
                    std::to_string(m_columns.size() + 1));
    if (fields[0].empty())
        return Fail("no target");
    ++m_devices;
    row.emplace();
    row->line = m_line;
    row->target = std::move(fields[0]);
    row->values.assign(std::make_move_iterator(fields.begin() + 1), std::make_move_iterator(fields.end()));
    return true;
}

bool DeviceListParser::Finish()
{
    if (!m_header) {
        m_line = 0;
        return Fail("no header row (target, then one column per open value)");
    }
    if (m_devices == 0)
        return Fail("no device below the header row");
    return true;
}

DeviceListRead ReadDeviceList(std::string_view text, std::string_view fileName)
{
    if (text.size() > kMostListFileBytes)
        return {std::nullopt, std::string(fileName) + ": the file has " + std::to_string(text.size()) +
                                  " bytes, more than a device list may have (" + std::to_string(kMostListFileBytes) +
                                  ")"};
    DeviceListParser parser(fileName);
    DeviceList list;
    std::optional<DeviceRow> row;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!parser.TakeLine(line, row))
            return {std::nullopt, parser.Error()};
        if (row)
            list.rows.push_back(std::move(*row));
    }
    if (!parser.Finish())
        return {std::nullopt, parser.Error()};
    list.columns = parser.Columns();
    return {std::move(list), {}};
}

// The index fits DeviceRow::values as well, as neither counts the target: with columns new_address
// and count, count is 1.
std::optional<std::size_t> ColumnIndex(const DeviceList& list, std::string_view name)
{
    const auto found = std::find(list.columns.begin(), list.columns.end(), name);
    if (found == list.columns.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - list.columns.begin());
}

DeviceListFile::~DeviceListFile()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

bool DeviceListFile::Open(const std::string& path, std::string& why)
{
    m_path = path;
    m_file = OpenRegularFileForReading(path, kMostListFileBytes, why);
    return m_file != nullptr;
}

bool DeviceListFile::NextLine(std::string& line, std::string& why)
{
    line.clear();
    for (int c; (c = std::fgetc(m_file)) != EOF;) {
        if (++m_read > kMostListFileBytes) {
            why = m_path + ": the file grew past the " + std::to_string(kMostListFileBytes) + " bytes it may have";
            return false;
        }
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        line.push_back(static_cast<char>(c));
        if (line.size() > kMostLineBytes) {
            why = m_path + ": a line longer than " + std::to_string(kMostLineBytes) + " bytes";
            return false;
        }
    }
    if (std::ferror(m_file)) {
        why = m_path + ": read failed";
        return false;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return !line.empty();
}
