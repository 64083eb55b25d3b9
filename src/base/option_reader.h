#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The programs' command lines (morvane, morvanectl, morvane-sim), read by
// one rule: "--name VALUE" or "--name=VALUE" for an option that takes a
// value, "--name" for one that takes none, "--" ends the options, and every
// other argument (a lone "-" too) is an operand, in its place among them.
struct OptionRule {
    std::string_view name;  // "--to", or a short alias such as "-h"
    bool takesValue = false;
};

struct OptionItem {
    bool operand = false;
    std::string name;   // the option as its rule names it; empty for an operand
    std::string value;  // the option's value, or the operand
};

struct OptionsRead {
    std::vector<OptionItem> items;  // in the order given; empty with why when the line breaks the rule
    std::string why;                // "unknown option --x", "--to needs a value", "--json takes no value"
    bool ok() const { return why.empty(); }
};

OptionsRead ReadOptions(const std::vector<std::string>& arguments, std::span<const OptionRule> options);
