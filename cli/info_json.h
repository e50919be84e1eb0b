// JSON form of a loaded drawing, as printed by `mulsheet info`.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/json_writer.h"
#include "drawing/jwwunit.h"

// Writes the members of the info object after "file", "isJwwFile" and
// "loaded": the header, the nine header tables, the counts, the image table
// and, when Entities is set, the entities, block definitions and block tree.
// The caller has opened the object and closes it.
void WriteDrawingJson(JsonWriter& W, const TJwwData& Drawing, bool Entities);

// "loadFailure": where the load stopped, as an object with "offset", "what"
// and "reason", or null when the drawing was read whole.
void WriteLoadFailureJson(JsonWriter& W, const std::optional<TJwwLoadFailure>& Failure);
// The same in one line for a person: "read stopped at offset N (0xN): what (reason)".
std::string LoadFailureText(const std::optional<TJwwLoadFailure>& Failure);

// A Shift_JIS text of the drawing as a JSON string (UTF-8, undecodable bytes
// as U+FFFD).
void WriteSjisString(JsonWriter& W, std::string_view Sjis);
