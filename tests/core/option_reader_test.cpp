// The programs' one rule for command lines.
#include <doctest/doctest.h>

#include "base/option_reader.h"

TEST_CASE("options and operands are read in their order, by one rule")
{
    constexpr OptionRule kOptions[]{{"--json"}, {"-h"}, {"--to", true}};
    const struct {
        std::vector<std::string> arguments;
        std::string read;  // each item as name=value or (operand)
        std::string why;
    } cases[] = {
        {{"send", "--to", "COM3", "--to=tcp://h:1", "80", "05"}, "(send) --to=COM3 --to=tcp://h:1 (80) (05) ", ""},
        {{"--json", "-h", "-", "--", "--to", "-5"}, "--json= -h= (-) (--to) (-5) ", ""},
        {{"--to=", "x"}, "--to= (x) ", ""},
        {{"--to", "--json"}, "--to=--json ", ""},  // a value may look like an option
        {{"--to"}, "", "--to needs a value"},
        {{"--json=yes"}, "", "--json takes no value"},
        {{"--frobnicate", "1"}, "", "unknown option --frobnicate"},
        {{"-x"}, "", "unknown option -x"},
        {{"--frob=1"}, "", "unknown option --frob"},
    };
    for (const auto& c : cases) {
        const OptionsRead read = ReadOptions(c.arguments, kOptions);
        std::string shown;
        for (const OptionItem& item : read.items)
            shown += item.operand ? "(" + item.value + ") " : item.name + "=" + item.value + " ";
        CAPTURE(c.arguments.front());
        CHECK(shown == c.read);
        CHECK(read.why == c.why);
    }
}
