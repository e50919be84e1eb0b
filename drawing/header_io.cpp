// The header section read and written by walking its one description
// (header_blocks.h): signature, version, memo, layer tables, print and grid
// settings, pens and line types, extended tables and text settings.
#include <string>
#include <type_traits>
#include <utility>

#include "common/text_filters.h"
#include "drawing/header_blocks.h"
#include "drawing/jwwstream.h"
#include "drawing/jwwunit.h"

namespace {

using header_blocks::StringKind;

// Adds up the bytes of a fixed block in one version.
class BlockSizer {
public:
    explicit BlockSizer(int32_t version) : version_(version) {}
    int32_t Version() const { return version_; }
    size_t Size() const { return size_; }

    template <class T>
    T& Row(std::vector<T>& table, size_t i) {
        return table[i];
    }
    template <class T, class... Written>
    void Field(T&, const char*, Written&&...) {
        size_ += sizeof(T);
    }
    template <class A>
    void Element(A& array, size_t, const char*) {
        size_ += sizeof(array[0]);
    }
    template <class W>
    void Split(int32_t&, int32_t&, const char*, const char*, W&&) {
        size_ += sizeof(int32_t);
    }
    void Chars(std::string&, size_t n, const char*) { size_ += n; }
    void Reserved(size_t n) { size_ += n; }

private:
    int32_t version_;
    size_t size_ = 0;
};

class HeaderReader {
public:
    HeaderReader(TJwwData& drawing, TJwwStream& file) : d_(drawing), f_(file) {}

    int32_t Version() const { return d_.Header.Version; }
    bool Readable() const { return Version() >= kMinReadableVersion; }

    // A fixed block is there whole or not at all: a cut block fails at its
    // first byte and leaves every field of it as it was. Its fields never
    // reach past its end.
    template <class Body>
    void Block(const char* what, Body body) {
        BlockSizer sizer(Version());
        body(sizer);
        TJwwStream::Reading reading(f_, what);
        f_.Require(sizer.Size());
        left_ = sizer.Size();
        inBlock_ = true;
        body(*this);
        inBlock_ = false;
        if (left_ != 0) f_.Fail(std::to_string(left_) + " bytes of the block left unread");
    }
    // Values read one by one: a cut keeps those before it.
    template <class Body>
    void Values(const char* what, Body body) {
        if (!what) return body(*this);
        TJwwStream::Reading reading(f_, what);
        body(*this);
    }

    template <class T>
    T& Row(std::vector<T>& table, size_t i) {
        return table[i];
    }
    template <class T, class... Written>
    void Field(T& value, const char*, Written&&...) {
        value = Take<T>();
    }
    template <class A>
    void Element(A& array, size_t i, const char*) {
        array[i] = Take<std::remove_reference_t<decltype(array[i])>>();
    }
    template <class W>
    void Split(int32_t& low, int32_t& high, const char*, const char*, W&&) {
        const auto both = Take<int32_t>();
        low = both % 10;
        high = both / 10;
    }
    void Chars(std::string& text, size_t n, const char*) {
        Claim(n);
        text = f_.ReadChars(n);
    }
    void Reserved(size_t n) {
        Claim(n);
        char skipped[64];
        for (size_t left = n; left > 0;) {
            const size_t take = left < sizeof skipped ? left : sizeof skipped;
            f_.Read(skipped, take);
            left -= take;
        }
    }
    template <class... Written>
    void String(std::string& text, const char*, StringKind kind, Written&&...) {
        if (inBlock_) f_.Fail("a string inside a fixed block");
        text = kind == StringKind::Raw ? d_.ReadRawString(f_) : d_.ReadString(f_);
    }

private:
    // Refuses a value that would reach past the end of the block.
    void Claim(size_t n) {
        if (!inBlock_) return;
        if (n > left_) f_.Fail("a value reaching past the end of its block");
        left_ -= n;
    }
    template <class T>
    T Take() {
        Claim(sizeof(T));
        return f_.ReadValue<T>();
    }

    TJwwData& d_;
    TJwwStream& f_;
    size_t left_ = 0;
    bool inBlock_ = false;
};

// Table rows the writer needs even when the tables were never read (a drawing
// built in memory): missing rows are written as zero rows.
template <class T>
const T& ZeroRowBeyond(const std::vector<T>& table, size_t i) {
    static const T kZeroRow{};
    return i < table.size() ? table[i] : kZeroRow;
}

class HeaderWriter {
public:
    HeaderWriter(TJwwData& drawing, TJwwStream& file, int32_t version) : d_(drawing), f_(file), version_(version) {}

    int32_t Version() const { return version_; }
    bool Readable() const { return true; }
    template <class Body>
    void Block(const char*, Body body) {
        body(*this);
    }
    template <class Body>
    void Values(const char*, Body body) {
        body(*this);
    }

    template <class T>
    const T& Row(const std::vector<T>& table, size_t i) {
        return ZeroRowBeyond(table, i);
    }
    template <class T>
    void Field(const T& value, const char*) {
        f_.WriteValue(value);
    }
    template <class T, class W>
    void Field(const T&, const char*, W&& written) {
        f_.WriteValue(static_cast<T>(written()));
    }
    template <class A>
    void Element(const A& array, size_t i, const char*) {
        f_.WriteValue(array[i]);
    }
    template <class W>
    void Split(const int32_t&, const int32_t&, const char*, const char*, W&& written) {
        f_.WriteValue(static_cast<int32_t>(written()));
    }
    void Chars(const std::string& text, size_t n, const char*) {
        char bytes[16] = {};
        CopyToBuffer(bytes, text, static_cast<int>(n));
        f_.Write(bytes, n);
    }
    void Reserved(size_t n) { f_.WriteZeros(n); }
    void String(const std::string& text, const char*, StringKind kind) {
        if (kind == StringKind::Raw) return d_.WriteString(f_, text);
        d_.WriteCleanString(f_, text);
    }
    template <class W>
    void String(const std::string&, const char*, StringKind, W&& written) {
        d_.WriteString(f_, written());
    }

private:
    TJwwData& d_;
    TJwwStream& f_;
    int32_t version_;
};

}  // namespace

void TJwwData::ReadHeader(TJwwStream& File) {
    LayerGroups.assign(16, {});
    Layers.assign(256, {});
    Pens.assign(10, {});
    LineTypes.assign(8, {});
    RandomLines.assign(5, {});
    DoubleLineTypes.assign(4, {});
    TextKinds.assign(10, {});
    ColorsEx.assign(257, {});
    LineTypesEx.assign(33, {});
    HeaderReader reader(*this, File);
    header_blocks::Walk(reader, *this);
}

void TJwwData::WriteHeader(TJwwStream& File, int32_t Version) {
    HeaderWriter writer(*this, File, Version);
    header_blocks::Walk(writer, std::as_const(*this));
}
