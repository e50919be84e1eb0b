// Opening the input drawing of a command.
#pragma once

#include <filesystem>
#include <string>

#include "common/print_time_codes.h"

class TJwwData;

// Ends the command (CliError, kExitError) when File does not exist or is not
// a drawing file. Arg is the file as given, for the message.
void RequireDrawingFile(const TJwwData& Drawing, const std::string& Arg, const std::filesystem::path& File);

// The input drawing's full path and dates, for the texts drawn as they print.
PrintFacts DrawingPrintFacts(const std::filesystem::path& File);
