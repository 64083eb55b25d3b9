#include "commandset/apply_report.h"

#include <ctime>

std::string CsvField(std::string_view text)
{
    // The apostrophe goes in before the test for quoting, so it lands inside the quotes: =A,"B"
    // becomes "'=A,""B""".
    std::string field(text);
    if (!field.empty() && (field[0] == '=' || field[0] == '+' || field[0] == '-' || field[0] == '@'))
        field.insert(field.begin(), '\'');
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string ReportTime(std::chrono::system_clock::time_point time)
{
    const auto since = time.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    // The remainder is the part below a whole second: 1005 ms since the epoch gives second 1 and 5
    // here, printed as 01.005.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000;
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

std::string ReportHeader(std::span<const std::string> columns)
{
    std::string line = "target";
    for (const std::string& column : columns)
        line += "," + CsvField(column);
    return line + ",result,evidence,time,reason\r\n";
}

std::string ReportRow(std::string_view target, std::span<const std::string> values, std::string_view result,
                      std::string_view evidence, std::chrono::system_clock::time_point time, std::string_view reason)
{
    std::string line = CsvField(target);
    for (const std::string& value : values)
        line += "," + CsvField(value);
    return line + "," + std::string(result) + "," + std::string(evidence) + "," + ReportTime(time) + "," +
           CsvField(reason) + "\r\n";
}
