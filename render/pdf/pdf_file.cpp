/*
 * Writes a PDF page by page: BeginPage hands out a page to draw on, EndPage writes its content and
 * page object, and Close adds the page tree, outline, labels and information before committing the
 * file. Object numbers are reserved before their contents are known, so objects can refer to ones
 * written later. The pages share one set of resources, which Close finishes after the last page
 * and before the writer itself.
 */
#include "render/pdf/pdf_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

namespace render {

namespace {

// The largest page PDF readers take (200 inches).
constexpr double kMaxPagePoints = 14400.0;

std::string Ref(int n) { return std::to_string(n) + " 0 R"; }

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years run from March here, so that the leap day falls last. For 1970-01-01 y becomes 1969,
    // era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    // Rounds down for negative years too, which keeps yoe within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Counts the fields as they stand, with no time zone applied, so that local minus UTC leaves just
// the offset, daylight saving included.
long long SecondsOf(const std::tm& t) {
    return DaysFromCivil(t.tm_year + 1900LL, static_cast<unsigned>(t.tm_mon + 1), static_cast<unsigned>(t.tm_mday)) *
               86400 +
           t.tm_hour * 3600LL + t.tm_min * 60LL + t.tm_sec;
}

// The Windows calls take the result first and return 0 on success; the POSIX ones take the time
// first and return null on failure.
bool Broken(std::time_t when, std::tm& local, std::tm& utc) {
#ifdef _WIN32
    return localtime_s(&local, &when) == 0 && gmtime_s(&utc, &when) == 0;
#else
    return localtime_r(&when, &local) && gmtime_r(&when, &utc);
#endif
}

}  // namespace

std::string PdfDate(std::time_t when) {
    std::tm local{}, utc{};
    if (!Broken(when, local, utc)) return "D:19700101000000Z";
    // The offset from UTC, as the two broken-down times differ.
    const long long offset = (SecondsOf(local) - SecondsOf(utc)) / 60;
    char text[40];
    std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string date = text;
    if (offset == 0) return date + "Z";
    // The sign is written apart, so neither part may be negative: -210 minutes becomes -03'30'.
    const long long minutes = offset < 0 ? -offset : offset;
    std::snprintf(text, sizeof text, "%c%02lld'%02lld'", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return date + text;
}

PdfFile::PdfFile(const std::filesystem::path& file, PictureSource pictures, GlyphSource* glyphs)
    : file_(file), writer_(file_), resources_(writer_, glyphs, std::move(pictures)) {
    // Every page object names pages_ as its parent, so that number is needed long before Close
    // writes the tree.
    catalog_ = writer_.Reserve();
    pages_ = writer_.Reserve();
}

PdfFile::~PdfFile() = default;  // a file not closed is not committed: the target stays

bool PdfFile::IsOpen(std::string& error) const {
    if (file_.IsOpen()) return true;
    error = file_.Error();
    return false;
}

RenderBackend* PdfFile::BeginPage(const sheets::PageSize& size) {
    if (page_) EndPage();
    const double w = std::min(size.widthMM * sheets::kPointsPerMM, kMaxPagePoints);
    const double h = std::min(size.heightMM * sheets::kPointsPerMM, kMaxPagePoints);
    // The form !(w > 0) also refuses a NaN size, which w <= 0 would let through.
    if (closed_ || !file_.IsOpen() || file_.Failed() || !(w > 0) || !(h > 0)) {
        nextLabel_.reset();  // its page was never begun
        return nullptr;
    }
    pageObject_ = writer_.Reserve();
    pageObjects_.push_back(pageObject_);
    // Taking the label empties nextLabel_, so it cannot carry over to the page after. Bookmarks
    // point at the number reserved above, though EndPage writes that object later.
    names_.AddPage(pageObject_, std::exchange(nextLabel_, std::nullopt));
    pageWidth_ = w;
    pageHeight_ = h;
    page_ = std::make_unique<PdfPage>(resources_, h);
    return page_.get();
}

void PdfFile::LabelNextPage(const PageLabel& label) { nextLabel_ = label; }

void PdfFile::SetMetadata(std::string_view titleSjis, std::string_view creator) {
    title_ = titleSjis.empty() ? "" : PdfTextStringOfSjis(titleSjis);
    creator_ = creator.empty() ? "" : PdfTextStringOfSjis(creator);
}

bool PdfFile::EndPage() {
    if (!page_) return false;
    const int content = writer_.Reserve();
    writer_.WriteStream(content, "", page_->TakeContent());
    std::string box = "[0 0 ";
    AppendNumber(box, pageWidth_, 3);
    box += ' ';
    AppendNumber(box, pageHeight_, 3);
    writer_.WriteObject(pageObject_, "<</Type/Page/Parent " + Ref(pages_) + "/MediaBox" + box +
                                         "]/Resources" + page_->Resources() + "/Contents " + Ref(content) + ">>");
    // Ends the life of the pointer BeginPage returned; the content and resources have to be taken
    // from the page before this.
    page_.reset();
    return !file_.Failed();
}

bool PdfFile::Close(std::string& error) {
    if (page_) EndPage();
    if (!closed_ && file_.IsOpen() && !file_.Failed()) {
        closed_ = true;
        resources_.Finish();
        std::string kids;
        for (const int page : pageObjects_) kids += (kids.empty() ? "" : " ") + Ref(page);
        writer_.WriteObject(pages_, "<</Type/Pages/Kids[" + kids + "]/Count " +
                                        std::to_string(pageObjects_.size()) + ">>");
        std::string catalog = "<</Type/Catalog/Pages " + Ref(pages_);
        // The outline goes out before the catalog, which needs its root's number; 0 means there
        // are no bookmarks.
        if (const int outline = names_.WriteOutline(writer_))
            catalog += "/Outlines " + Ref(outline) + "/PageMode/UseOutlines";
        if (const std::string labels = names_.PageLabels(); !labels.empty()) catalog += "/PageLabels" + labels;
        writer_.WriteObject(catalog_, catalog + ">>");
        std::string info = "<<";
        if (!title_.empty()) info += "/Title" + title_;
        if (!creator_.empty()) info += "/Creator" + creator_;
        info += "/CreationDate(" + PdfDate(std::time(nullptr)) + ")>>";
        const int infoObject = writer_.Reserve();
        writer_.WriteObject(infoObject, info);
        writer_.Finish(catalog_, infoObject);
    }
    closed_ = true;
    if (file_.Commit()) return true;
    error = file_.Error();
    return false;
}

}  // namespace render
