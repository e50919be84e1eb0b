// A text that places an image: "^@BM", the image's file (after "%temp%" for
// an image carried inside the drawing), a comma and the placement numbers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace render {

struct ImageReference {
    std::string name;             // the file name after "%temp%", or the path as written
    bool carried = false;         // "%temp%": the drawing carries the image itself
    std::vector<double> numbers;  // the placement numbers that read as numbers, in order
    // Width and height: the first two numbers, when both are above 0.
    bool proportioned = false;
    double width = 0.0, height = 0.0;
    // The picture can be placed with confidence: width and height, and either
    // nothing after them or the four numbers Jw_cad writes for a picture
    // neither trimmed nor turned (0, 0, 1, 0).
    bool sized = false;
};

// True for a text that places an image.
bool IsImageText(std::string_view text);
// The reference of an image text (IsImageText).
ImageReference ReadImageReference(std::string_view text);

}  // namespace render
