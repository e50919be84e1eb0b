// Opening the input drawing of a command.
#pragma once

#include <filesystem>
#include <string>

class TJwwData;

// Ends the command (CliError, kExitError) when File does not exist or is not
// a drawing file. Arg is the file as given, for the message.
void RequireDrawingFile(const TJwwData& Drawing, const std::string& Arg,
                        const std::filesystem::path& File);
