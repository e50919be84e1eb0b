// The one binary stream of the drawing file: buffered reads and writes over a
// file, with every short read or failed write raised as EJwwIOError.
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
// file that cannot be opened, or a value the file cannot back. Only the load
// and save drivers catch it.
class EJwwIOError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TJwwStream {
public:
    enum class Mode { Read, Write };

    TJwwStream(const std::filesystem::path& path, Mode mode);
    ~TJwwStream();
    TJwwStream(const TJwwStream&) = delete;
    TJwwStream& operator=(const TJwwStream&) = delete;

    bool IsOpen() const { return open_; }

    // Reads exactly n bytes or throws.
    void Read(void* dst, size_t n) {
        if (n <= end_ - begin_) {  // the common case: a small value inside the buffer
            std::memcpy(dst, buffer_.get() + begin_, n);
            begin_ += n;
            position_ += n;
            return;
        }
        ReadSlow(dst, n);
    }
    // Reads up to n bytes; returns how many were read (fewer only at the end).
    size_t ReadSome(void* dst, size_t n);
    void Write(const void* src, size_t n) {
        if (n <= kBufferSize - end_) {
            std::memcpy(buffer_.get() + end_, src, n);
            end_ += n;
            position_ += n;
            return;
        }
        WriteSlow(src, n);
    }

    template <class T>
    T ReadValue() {
        static_assert(std::is_trivially_copyable_v<T>);
        T v;
        Read(&v, sizeof v);
        return v;
    }
    template <class T>
    void WriteValue(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        Write(&v, sizeof v);
    }
    void WriteZeros(size_t n);

    // Bytes between the read position and the end of the file.
    uint64_t Remaining() const { return size_ - position_; }
    uint64_t Position() const { return position_; }
    // Throws when fewer than n bytes remain: used before sizing anything
    // from a count read from the file.
    void Require(uint64_t n, const char* what) const;

    // Flushes and closes; throws when that fails. Safe to call twice.
    void Close();
    // Closes without reporting anything (error paths).
    void Abandon() noexcept;

    [[noreturn]] void Fail(const std::string& what) const;

private:
    void ReadSlow(void* dst, size_t n);
    void WriteSlow(const void* src, size_t n);
    void FlushBuffer();
    size_t Fill();
    std::streamsize ReadFile(char* dst, size_t n);
    void WriteFile(const char* src, size_t n);

    static constexpr size_t kBufferSize = 64 * 1024;
    std::filebuf file_;
    std::unique_ptr<char[]> buffer_;
    size_t begin_ = 0;  // read: next unread byte in buffer_
    size_t end_ = 0;    // read: bytes in buffer_; write: bytes pending
    uint64_t position_ = 0;
    uint64_t size_ = 0;
    Mode mode_;
    bool open_ = false;
};
