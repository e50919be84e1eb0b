#include "cli/args.h"

#include <algorithm>

bool ParsedArgs::Has(std::string_view Name) const { return Get(Name) != nullptr; }

const std::string* ParsedArgs::Get(std::string_view Name) const {
    for (auto It = Options.rbegin(); It != Options.rend(); ++It)
        if (It->first == Name) return &It->second;
    return nullptr;
}

ParsedArgs ParseArgs(const std::vector<std::string>& Args, std::span<const OptionDef> Defs) {
    ParsedArgs Parsed;
    bool OptionsEnded = false;
    for (std::size_t I = 0; I < Args.size(); ++I) {
        const std::string& Arg = Args[I];
        if (OptionsEnded || Arg.size() < 2 || Arg[0] != '-') {
            Parsed.Positional.push_back(Arg);
            continue;
        }
        if (Arg == "--") {
            OptionsEnded = true;
            continue;
        }
        if (Arg == "-h" || Arg == "--help") {
            Parsed.Help = true;
            continue;
        }
        const std::size_t Equals = Arg.find('=');
        const std::string_view Name =
            std::string_view(Arg).substr(0, Equals).substr(Arg.starts_with("--") ? 2 : 1);
        const auto Def = std::find_if(Defs.begin(), Defs.end(),
                                       [&](const OptionDef& S) { return S.Name == Name; });
        // One-letter options take one dash ("-o"), all others two.
        const bool Short = !Arg.starts_with("--");
        if (Def == Defs.end() || Short != (Name.size() == 1))
            throw CliError(kExitError, "unknown option '" + Arg.substr(0, Equals) + "'");
        const std::string Option = (Short ? "-" : "--") + std::string(Name);
        if (!Def->TakesValue) {
            if (Equals != std::string::npos)
                throw CliError(kExitError, "option " + Option + " takes no value");
            Parsed.Options.emplace_back(Name, std::string());
        } else if (Equals != std::string::npos) {
            Parsed.Options.emplace_back(Name, Arg.substr(Equals + 1));
        } else if (I + 1 < Args.size()) {
            Parsed.Options.emplace_back(Name, Args[++I]);
        } else {
            throw CliError(kExitError, "option " + Option + " needs a value");
        }
    }
    return Parsed;
}

void RequirePositional(const ParsedArgs& Parsed, std::initializer_list<std::string_view> Names) {
    if (Parsed.Positional.size() < Names.size())
        throw CliError(kExitError, "missing " + std::string(Names.begin()[Parsed.Positional.size()]));
    if (Parsed.Positional.size() > Names.size())
        throw CliError(kExitError, "unexpected argument '" + Parsed.Positional[Names.size()] + "'");
}
