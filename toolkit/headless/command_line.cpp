#include "toolkit/headless/command_line.h"

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    std::string arg;
    bool inArg = false;
    int quotes = 0;  // 0 outside quotes; counts a run of quotes inside
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if ((c == ' ' || c == '\t') && quotes == 0) {
            if (inArg) args.push_back(std::move(arg));
            arg.clear();
            inArg = false;
            ++i;
            continue;
        }
        inArg = true;
        if (c == '\\') {
            size_t n = 0;
            while (i < line.size() && line[i] == '\\') ++n, ++i;
            if (i < line.size() && line[i] == '"') {
                arg.append(n / 2, '\\');
                if (n % 2 == 1) {
                    arg += '"';
                    ++i;
                }
            } else {
                arg.append(n, '\\');
            }
            continue;
        }
        if (c == '"') {
            // A run of quotes: the first opens or closes; inside quotes every
            // third of a run gives a literal quote.
            ++quotes;
            ++i;
            while (i < line.size() && line[i] == '"') {
                if (++quotes == 3) {
                    arg += '"';
                    quotes = 0;
                }
                ++i;
            }
            if (quotes == 2) quotes = 0;
            continue;
        }
        arg += c;
        ++i;
    }
    if (inArg) args.push_back(std::move(arg));
    return args;
}
