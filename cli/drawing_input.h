// Opening the input drawing of a command.
#pragma once

#include <filesystem>
#include <string>

class TJwwData;

// Ends the command (CliError, kExitError) when File does not exist or is not
// a drawing file. Arg is the file as given, for the message.
void RequireDrawingFile(const TJwwData& Drawing, const std::string& Arg, const std::filesystem::path& File);

// The input drawing's full path in Shift_JIS, the name its texts' codes
// print (at least its file name where Shift_JIS cannot write the path;
// empty where it cannot write that either).
std::string DrawingName(const std::filesystem::path& file);
