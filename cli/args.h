// Command-line arguments of the `mulsheet` commands.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Exit statuses shared by the commands.
constexpr int kExitOk = 0;
constexpr int kExitPartial = 1;  // the drawing was read or written only in part
constexpr int kExitError = 2;    // bad arguments, no usable input; nothing printed

// A failure that ends the command with a one-line message on standard error.
class CliError : public std::runtime_error {
public:
    CliError(int Status, const std::string& Message) : std::runtime_error(Message), Status_(Status) {}
    int Status() const { return Status_; }

private:
    int Status_;
};

struct OptionDef {
    std::string_view Name;  // without the leading "--"
    bool TakesValue;
};

struct ParsedArgs {
    std::vector<std::string> Positional;
    std::vector<std::pair<std::string, std::string>> Options;  // in the order given
    bool Help = false;                                         // "-h" or "--help" was given

    bool Has(std::string_view Name) const;
    // Value of the last occurrence of the option, or nullptr.
    const std::string* Get(std::string_view Name) const;
};

// Splits Args into positional arguments and the options of Defs, given as
// "--name", "--name VALUE" or "--name=VALUE" ("-n" and "-n VALUE" for a
// one-letter name); "--" ends the options.
// Throws CliError (kExitError) for an unknown option or a missing value.
ParsedArgs ParseArgs(const std::vector<std::string>& Args, std::span<const OptionDef> Defs);

// Requires exactly the positional arguments named in Names.
void RequirePositional(const ParsedArgs& Parsed, std::initializer_list<std::string_view> Names);

// A path from a command-line argument: argv holds the file system's own bytes.
// The whole decimal number the text is, with nothing before or after it;
// nullopt for anything else (empty, a sign alone, out of range, trailing text).
std::optional<int> WholeNumberOf(std::string_view text);

inline std::filesystem::path ArgPath(const std::string& Arg) { return std::filesystem::path(Arg); }
