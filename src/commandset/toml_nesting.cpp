#include "commandset/toml_nesting.h"

#include <vector>

namespace {

class NestingScanner {
public:
    NestingScanner(std::string_view text, int most) : m_text(text), m_most(most) {}

    std::optional<TomlNestingFault> Scan()
    {
        while (!m_fault && !AtEnd()) {
            if (m_open.empty())
                Statement();
            else
                InsideValue();
        }
        return m_fault;
    }

private:
    struct Container {
        bool array;
        int level;
    };

    bool AtEnd() const { return m_pos >= m_text.size(); }
    char Peek(std::size_t ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0'; }
    void Advance()
    {
        const char c = m_text[m_pos++];
        if (c == '\n') {
            ++m_line;
            m_column = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++m_column;  // a character, not a continuation byte
        }
    }
    void SkipBlanks()
    {
        while (Peek() == ' ' || Peek() == '\t')
            Advance();
    }
    void SkipToLineEnd()
    {
        while (!AtEnd() && Peek() != '\n')
            Advance();
    }
    // Blanks, then a line end or a comment: true when one was passed over.
    bool SkippedBlankOrComment()
    {
        SkipBlanks();
        if (Peek() == '\n' || Peek() == '\r') {
            Advance();
            return true;
        }
        if (Peek() == '#') {
            SkipToLineEnd();
            return true;
        }
        return false;
    }
    bool Deeper(int level, const char* what)
    {
        if (level <= m_most)
            return false;
        m_fault = TomlNestingFault{m_line, m_column, std::string(what)};
        return true;
    }

    // A string of any of TOML's four kinds, from its opening quote.
    void SkipString()
    {
        const char quote = Peek();
        const bool multiline = Peek(1) == quote && Peek(2) == quote;
        if (multiline) {
            for (int i = 0; i < 3; ++i)
                Advance();
        } else {
            Advance();
        }
        while (!AtEnd()) {
            const char c = Peek();
            if (c == '\\' && quote == '"') {
                Advance();
                if (!AtEnd())
                    Advance();
                continue;
            }
            if (c == '\n' && !multiline)
                return;  // not closed on its line: the parser says so
            if (c == quote && (!multiline || (Peek(1) == quote && Peek(2) == quote))) {
                for (int i = 0; i < (multiline ? 3 : 1); ++i)
                    Advance();
                // A multi-line string may end in up to two more quotes.
                while (multiline && Peek() == quote)
                    Advance();
                return;
            }
            Advance();
        }
    }

    // A dotted key up to (not over) its end: how many parts it has, or
    // nothing once it went deeper than allowed from the level it starts at.
    std::optional<int> KeyParts(int startLevel, const char* what)
    {
        int parts = 1;
        if (Deeper(startLevel + parts, what))
            return std::nullopt;
        for (;;) {
            SkipBlanks();
            const char c = Peek();
            if (c == '"' || c == '\'') {
                SkipString();
            } else if (c == '.') {
                ++parts;
                if (Deeper(startLevel + parts, what))
                    return std::nullopt;
                Advance();
            } else if (c == '=' || c == ']' || c == '\n' || c == '#' || c == ',' || c == '}' || c == '\0') {
                return parts;
            } else {
                Advance();
            }
        }
    }

    // One line outside any array or inline table: a table header, a key and
    // its value, or nothing.
    void Statement()
    {
        if (SkippedBlankOrComment())
            return;
        const char c = Peek();
        if (c == '[') {
            Advance();
            if (Peek() == '[')
                Advance();
            const auto parts = KeyParts(0, "a table header of too many dotted parts");
            if (!parts)
                return;
            m_table = *parts;
            SkipToLineEnd();
            return;
        }
        const auto parts = KeyParts(m_table, "a key of too many dotted parts");
        if (!parts)
            return;
        if (Peek() != '=') {
            SkipToLineEnd();
            return;
        }
        Advance();
        Value(m_table + *parts);
        if (m_open.empty())
            SkipToLineEnd();
    }

    // The value in a place of the given level: a container opened there is
    // scanned by InsideValue; anything else is passed over.
    void Value(int level)
    {
        SkipBlanks();
        const char c = Peek();
        if (c == '[' || c == '{') {
            if (Deeper(level, "values nested too deep"))
                return;
            Advance();
            m_open.push_back({c == '[', level});
            m_expectKey = c == '{';
            return;
        }
        if (c == '"' || c == '\'') {
            SkipString();
            return;
        }
        while (!AtEnd() && Peek() != ',' && Peek() != ']' && Peek() != '}' && Peek() != '\n' && Peek() != '#' &&
               Peek() != '[' && Peek() != '{')
            Advance();
    }

    void InsideValue()
    {
        if (SkippedBlankOrComment())
            return;
        const char c = Peek();
        const Container top = m_open.back();
        if (c == ']' || c == '}') {
            Advance();
            m_open.pop_back();
            m_expectKey = false;
            return;
        }
        if (c == ',') {
            Advance();
            m_expectKey = !top.array;
            return;
        }
        if (top.array) {
            Value(top.level + 1);
            return;
        }
        if (!m_expectKey) {
            Advance();  // stray text: the parser's to report
            return;
        }
        const auto parts = KeyParts(top.level, "values nested too deep");
        if (!parts)
            return;
        m_expectKey = false;
        if (Peek() == '=') {
            Advance();
            Value(top.level + *parts);
        }
    }

    std::string_view m_text;
    int m_most;
    std::size_t m_pos = 0;
    int m_line = 1;
    int m_column = 1;
    int m_table = 0;  // the levels of the table the last header opened
    std::vector<Container> m_open;
    bool m_expectKey = false;
    std::optional<TomlNestingFault> m_fault;
};

}  // namespace

std::optional<TomlNestingFault> FindTomlNestingFault(std::string_view text, int mostLevels)
{
    return NestingScanner(text, mostLevels).Scan();
}
