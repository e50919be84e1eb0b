/*
 * Collects bookmarks and page label ranges as pages are begun, and turns them into PDF syntax once
 * the document ends. AddPage has to be called once for each page in document order, since its own
 * counter gives the page index. Bookmarks lie in one flat list and refer to each other by index,
 * which stays valid as the list grows.
 */
#include "render/pdf/pdf_names.h"

namespace render {

void PdfNames::AddPage(int pageObject, const std::optional<PageLabel>& label) {
    const int index = pages_++;
    const bool keyed = label && !label->key.empty();
    if (keyed) {
        ranges_.push_back({index, "<</P" + PdfTextStringOfSjis(label->key) + ">>"});
    } else if (labelled_) {
        // Numbers again from here, so that the page does not take the label before.
        ranges_.push_back({index, "<</S/D/St " + std::to_string(index + 1) + ">>"});
    }
    // Remembers only the page before, so a run of pages without keys shares one range: with a key
    // on page 0 alone, page 1 opens a range at /St 2 and page 2 continues it as 3.
    labelled_ = keyed;
    // A page without a label leaves the outline state alone, so the same outline name after it
    // continues the same bookmark.
    if (!label) return;
    if (label->outline.empty()) {
        outlineItem_.reset();
    } else if (lastOutline_ != label->outline) {
        outlineItem_ = bookmarks_.size();
        top_.push_back(bookmarks_.size());
        bookmarks_.push_back({PdfTextStringOfSjis(label->outline), pageObject, {}});
    }
    lastOutline_ = label->outline;
    if (!keyed) return;
    const size_t key = bookmarks_.size();
    bookmarks_.push_back({PdfTextStringOfSjis(label->key), pageObject, {}});
    if (outlineItem_)
        bookmarks_[*outlineItem_].children.push_back(key);
    else
        top_.push_back(key);
}

int PdfNames::WriteOutline(PdfObjectWriter& writer) const {
    if (bookmarks_.empty()) return 0;
    const int root = writer.Reserve();
    std::vector<int> numbers;
    // Siblings point at each other both ways, so all numbers must exist before the first item is
    // written.
    for (size_t i = 0; i < bookmarks_.size(); ++i) numbers.push_back(writer.Reserve());
    auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
    // One level of bookmarks under `parent`; every bookmark with children is open.
    auto level = [&](const std::vector<size_t>& items, int parent) {
        for (size_t k = 0; k < items.size(); ++k) {
            const Bookmark& b = bookmarks_[items[k]];
            std::string body = "<</Title" + b.title + "/Parent " + ref(parent);
            if (k > 0) body += "/Prev " + ref(numbers[items[k - 1]]);
            if (k + 1 < items.size()) body += "/Next " + ref(numbers[items[k + 1]]);
            if (!b.children.empty()) {
                body += "/First " + ref(numbers[b.children.front()]) + "/Last " + ref(numbers[b.children.back()]) +
                        "/Count " + std::to_string(b.children.size());
            }
            body += "/Dest[" + ref(b.page) + "/XYZ null null null]>>";
            writer.WriteObject(numbers[items[k]], body);
        }
    };
    level(top_, root);
    // Two levels are enough: AddPage gives children only to entries of top_.
    for (const size_t t : top_) level(bookmarks_[t].children, numbers[t]);
    // With every item open, the root counts both levels: one outline holding two keys gives 3.
    writer.WriteObject(root, "<</Type/Outlines/First " + ref(numbers[top_.front()]) + "/Last " +
                                 ref(numbers[top_.back()]) + "/Count " + std::to_string(bookmarks_.size()) + ">>");
    return root;
}

std::string PdfNames::PageLabels() const {
    if (ranges_.empty()) return {};
    // The tree starts at the first page.
    std::string nums = ranges_.front().first == 0 ? "" : "0<</S/D>>";
    // AddPage appends in page order, so the keys ascend as a number tree requires.
    for (const auto& [index, range] : ranges_) nums += std::to_string(index) + range;
    return "<</Nums[" + nums + "]>>";
}

}  // namespace render
