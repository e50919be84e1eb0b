// Compression for PDF streams (FlateDecode): a zlib stream (RFC 1950)
// around deflate data (RFC 1951). Standard library only.
#pragma once

#include <string>
#include <string_view>

namespace render {

// `data` compressed: LZ77 over a 32 KiB window with each block written
// with fixed or its own Huffman codes, or stored, whichever is shortest.
std::string ZlibCompress(std::string_view data);

}  // namespace render
