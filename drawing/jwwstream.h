// The one binary stream of the drawing file: buffered reads and writes over a
// file, or reads from bytes in memory and writes into a byte string, with
// every short read or failed write raised as EJwwIOError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

// Input/output failure of the drawing file: a short read, a failed write, a
// file that cannot be opened, or a value the file cannot back. It says where
// the value that failed began (its byte offset), what kind of value it was
// ("string", "line record", "image data", "entity count", ...) and why. Only
// the load and save drivers catch it.
class EJwwIOError : public std::runtime_error {
public:
    EJwwIOError(uint64_t offset, std::string what, std::string reason);
    uint64_t Offset() const { return offset_; }
    const std::string& What() const { return what_; }
    const std::string& Reason() const { return reason_; }

private:
    uint64_t offset_;
    std::string what_;
    std::string reason_;
};

// The per-value calls below run millions of times a second; the compiler is
// asked to inline them also where it would not on its own (instrumented
// builds).
#if defined(__GNUC__) || defined(__clang__)
#define JWW_HOT [[gnu::always_inline]] inline
#else
#define JWW_HOT inline
#endif

class TJwwStream {
public:
    enum class Mode { Read, Write };

    // A file, read or written (created, or truncated when it exists).
    TJwwStream(const std::filesystem::path& path, Mode mode);
    // Bytes in memory, read in place; they must outlive the stream.
    TJwwStream(const void* data, size_t size);
    // Writes into sink, after what it already holds; the sink is not to be
    // touched until the stream is closed.
    explicit TJwwStream(std::string& sink);
    ~TJwwStream();
    TJwwStream(const TJwwStream&) = delete;
    TJwwStream& operator=(const TJwwStream&) = delete;

    bool IsOpen() const { return open_; }

    // Reads exactly n bytes or throws.
    JWW_HOT void Read(void* dst, size_t n) {
        if (n <= end_ - begin_) {  // the common case: a small value inside the buffer
            std::memcpy(dst, in_ + begin_, n);
            begin_ += n;
            position_ += n;
            return;
        }
        ReadSlow(dst, n);
    }
    // Reads exactly n bytes into a new string or throws.
    JWW_HOT std::string ReadChars(size_t n) {
        if (n <= end_ - begin_) {
            std::string s(in_ + begin_, n);
            begin_ += n;
            position_ += n;
            return s;
        }
        std::string s(n, '\0');
        ReadSlow(s.data(), n);
        return s;
    }
    // Reads up to n bytes; returns how many were read (fewer only at the end).
    size_t ReadSome(void* dst, size_t n);
    JWW_HOT void Write(const void* src, size_t n) {
        if (n <= capacity_ - end_) {
            std::memcpy(out_ + end_, src, n);
            end_ += n;
            position_ += n;
            return;
        }
        WriteSlow(src, n);
    }

    // One value, with the buffer case inline (a copy of a known size).
    template <class T>
    JWW_HOT T ReadValue() {
        static_assert(std::is_trivially_copyable_v<T>);
        T v;
        if (sizeof v <= end_ - begin_) {
            std::memcpy(&v, in_ + begin_, sizeof v);
            begin_ += sizeof v;
            position_ += sizeof v;
        } else {
            ReadSlow(&v, sizeof v);
        }
        return v;
    }
    template <class T>
    JWW_HOT void WriteValue(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (sizeof v <= capacity_ - end_) {
            std::memcpy(out_ + end_, &v, sizeof v);
            end_ += sizeof v;
            position_ += sizeof v;
        } else {
            WriteSlow(&v, sizeof v);
        }
    }
    void WriteZeros(size_t n);

    // Bytes between the read position and the end of the data.
    uint64_t Remaining() const { return size_ - position_; }
    uint64_t Position() const { return position_; }
    // Throws when fewer than n bytes remain: used before sizing anything
    // from a count read from the file.
    JWW_HOT void Require(uint64_t n) const {
        if (n > Remaining()) FailShort(n);
    }

    // Flushes and closes; throws when that fails. Safe to call twice.
    void Close();
    // Closes without reporting anything (error paths).
    void Abandon() noexcept;

    // Fails the value being read (or the write) for the given reason.
    [[noreturn]] void Fail(const std::string& reason) const;

    // Names the value read while it lives: a failure inside it is reported
    // at the offset where the value began, as that kind of value. Scopes
    // nest and the innermost one names the failure.
    class Reading {
    public:
        JWW_HOT Reading(TJwwStream& stream, const char* what)
            : stream_(stream), outerStart_(stream.valueStart_), outerWhat_(stream.valueWhat_) {
            stream.valueStart_ = stream.position_;
            stream.valueWhat_ = what;
        }
        JWW_HOT ~Reading() {
            stream_.valueStart_ = outerStart_;
            stream_.valueWhat_ = outerWhat_;
        }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        TJwwStream& stream_;
        uint64_t outerStart_;
        const char* outerWhat_;
    };

private:
    [[noreturn]] void FailShort(uint64_t needed) const;
    void ReadSlow(void* dst, size_t n);
    void WriteSlow(const void* src, size_t n);
    void FlushBuffer();
    void GrowSink(size_t atLeast);
    size_t Fill();
    std::streamsize ReadFile(char* dst, size_t n);
    void WriteFile(const char* src, size_t n);

    static constexpr size_t kBufferSize = 64 * 1024;
    static constexpr size_t kFirstSinkSize = 16 * 1024;
    std::filebuf file_;
    std::string* sink_ = nullptr;     // memory sink, or none
    size_t sinkBase_ = 0;             // where this stream's bytes begin in the sink
    std::unique_ptr<char[]> buffer_;  // a file's buffer
    const char* in_ = nullptr;        // read: the buffer, or the bytes in memory
    char* out_ = nullptr;             // write: the buffer, or the sink's bytes
    size_t capacity_ = 0;             // write: room at out_
    size_t begin_ = 0;                // read: next unread byte in in_
    size_t end_ = 0;                  // read: bytes in in_; write: bytes at out_ (pending for a file)
    uint64_t position_ = 0;
    uint64_t size_ = 0;
    uint64_t valueStart_ = 0;          // where the value being read began
    const char* valueWhat_ = nullptr;  // its kind, or none outside a Reading
    Mode mode_;
    bool open_ = false;
    bool file_open_ = false;  // reads and writes go to file_ (else memory)
};
