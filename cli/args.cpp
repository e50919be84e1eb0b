/*
 * Splits a command line by a table of option definitions and reads the results back. ParseArgs
 * fills a ParsedArgs, which the commands query with Has and Get and check with RequirePositional.
 * Bad input leaves as a CliError carrying the exit status.
 */
#include "cli/args.h"

#include <algorithm>
#include <charconv>

bool ParsedArgs::Has(std::string_view name) const { return Get(name) != nullptr; }

const std::string* ParsedArgs::Get(std::string_view name) const {
    // Searched from the back so that the last occurrence wins: "--set a --set b" gives b. The
    // pointer returned points into Options and ends with it.
    for (auto it = Options.rbegin(); it != Options.rend(); ++it)
        if (it->first == name) return &it->second;
    return nullptr;
}

ParsedArgs ParseArgs(const std::vector<std::string>& args, std::span<const OptionDef> defs) {
    ParsedArgs parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument are positional, as is everything after "--".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.Positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            parsed.Help = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        // Without "=" the position is npos and substr keeps the whole argument. "--set=a" has it
        // at 5, giving the name "set" and, below, the value "a".
        const std::string_view name = std::string_view(arg).substr(0, equals).substr(arg.starts_with("--") ? 2 : 1);
        const auto def = std::find_if(defs.begin(), defs.end(), [&](const OptionDef& s) { return s.Name == name; });
        // One-letter options take one dash ("-o"), all others two.
        const bool isShort = !arg.starts_with("--");
        if (def == defs.end() || isShort != (name.size() == 1))
            throw CliError(kExitError, "unknown option '" + arg.substr(0, equals) + "'");
        const std::string option = (isShort ? "-" : "--") + std::string(name);
        if (!def->TakesValue) {
            if (equals != std::string::npos) throw CliError(kExitError, "option " + option + " takes no value");
            parsed.Options.emplace_back(name, std::string());
        } else if (equals != std::string::npos) {
            parsed.Options.emplace_back(name, arg.substr(equals + 1));
        } else if (i + 1 < args.size()) {
            // The next argument is taken as the value even if it starts with a dash, and the
            // increment keeps the loop from parsing it again.
            parsed.Options.emplace_back(name, args[++i]);
        } else {
            throw CliError(kExitError, "option " + option + " needs a value");
        }
    }
    return parsed;
}

void RequirePositional(const ParsedArgs& parsed, std::initializer_list<std::string_view> names) {
    if (parsed.Positional.size() < names.size())
        throw CliError(kExitError, "missing " + std::string(names.begin()[parsed.Positional.size()]));
    if (parsed.Positional.size() > names.size())
        throw CliError(kExitError, "unexpected argument '" + parsed.Positional[names.size()] + "'");
}

std::optional<int> WholeNumberOf(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12x" parses 12 but ends early
    // and is refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
