// JSON form of a loaded drawing, as printed by `mulsheet info`.
#pragma once

#include <string_view>

#include "cli/json_writer.h"
#include "drawing/jwwunit.h"

// Writes the members of the info object after "file", "isJwwFile" and
// "loaded": the header, the nine header tables, the counts, the image table
// and, when Entities is set, the entities, block definitions and block tree.
// The caller has opened the object and closes it.
void WriteDrawingJson(JsonWriter& W, const TJwwData& Drawing, bool Entities);

// A Shift_JIS text of the drawing as a JSON string (UTF-8, undecodable bytes
// as U+FFFD).
void WriteSjisString(JsonWriter& W, std::string_view Sjis);
