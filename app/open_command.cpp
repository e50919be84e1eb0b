/*
 * Cuts the program's path out of a command line, asking the caller's isFile where blanks leave its
 * end open.
 */
#include "app/open_command.h"

std::string ProgramOfCommand(const std::string& command, const std::function<bool(const std::string&)>& isFile) {
    const size_t start = command.find_first_not_of(' ');
    if (start == std::string::npos) return {};
    if (command[start] == '"') {
        const size_t close = command.find('"', start + 1);
        // An unclosed quote takes the rest of the text.
        return command.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
    }
    // A blank is never the second byte of a Shift_JIS character.
    const size_t firstBlank = command.find(' ', start);
    // C:\A B\c.exe %1 tries C:\A, then C:\A B\c.exe; the shortest text naming a file wins.
    for (size_t blank = firstBlank; blank != std::string::npos; blank = command.find(' ', blank + 1)) {
        std::string candidate = command.substr(start, blank - start);
        if (isFile(candidate)) return candidate;
    }
    return command.substr(start, firstBlank == std::string::npos ? std::string::npos : firstBlank - start);
}
