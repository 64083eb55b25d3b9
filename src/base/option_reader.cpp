#include "base/option_reader.h"

namespace {

const OptionRule* Find(std::span<const OptionRule> options, std::string_view name)
{
    for (const OptionRule& option : options)
        if (option.name == name)
            return &option;
    return nullptr;
}

}  // namespace

OptionsRead ReadOptions(const std::vector<std::string>& arguments, std::span<const OptionRule> options)
{
    OptionsRead read;
    const auto refuse = [&read](std::string why) {
        read.items.clear();
        read.why = std::move(why);
        return read;
    };
    bool optionsEnd = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnd || argument.size() < 2 || argument[0] != '-') {
            read.items.push_back({true, {}, argument});
            continue;
        }
        if (argument == "--") {
            optionsEnd = true;
            continue;
        }
        const std::size_t equals = argument.starts_with("--") ? argument.find('=') : std::string::npos;
        const std::string name = argument.substr(0, equals);
        const OptionRule* rule = Find(options, name);
        if (rule == nullptr)
            return refuse("unknown option " + name);
        OptionItem item{false, name, {}};
        if (equals != std::string::npos) {
            if (!rule->takesValue)
                return refuse(name + " takes no value");
            item.value = argument.substr(equals + 1);
        } else if (rule->takesValue) {
            if (i + 1 == arguments.size())
                return refuse(name + " needs a value");
            item.value = arguments[++i];
        }
        read.items.push_back(std::move(item));
    }
    return read;
}
