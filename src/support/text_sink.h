#pragma once
// Where the tool's bytes go: standard output and the output file in the tool, strings in
// tests, benchmarks and the fuzzer.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace cullsrc {

class TextSink {
public:
    virtual ~TextSink() = default;
    virtual void write(std::string_view bytes) = 0;
};

class StringSink : public TextSink {
public:
    explicit StringSink(std::string& text) : text_(text) {}
    void write(std::string_view bytes) override { text_.append(bytes); }

private:
    std::string& text_;
};

// Text put together piece by piece in one reused buffer and handed to a sink in large
// batches: the dump is made of many short pieces, and a write per piece would cost more than
// the pieces. What is still held when an exception leaves is dropped with it; callers flush
// when their output is complete.
class TextBatch {
public:
    explicit TextBatch(TextSink& sink) : sink_(sink) {}
    TextBatch(const TextBatch&) = delete;
    TextBatch& operator=(const TextBatch&) = delete;

    TextBatch& add(std::string_view bytes) {
        text_.append(bytes);
        return *this;
    }
    // A piece that may be as large as the input (a line) goes out on its own when it would
    // not fit a batch, rather than being copied into one.
    TextBatch& add_large(std::string_view bytes) {
        if (bytes.size() < batch_size) return add(bytes);
        flush();
        sink_.write(bytes);
        return *this;
    }
    // Called between pieces: hands the text over once a batch is full.
    void piece_done() {
        if (text_.size() >= batch_size) flush();
    }
    void flush() {
        if (text_.empty()) return;
        sink_.write(text_);
        text_.clear();
    }

private:
    static constexpr std::size_t batch_size = std::size_t{1} << 16;

    TextSink& sink_;
    std::string text_;
};

// Appends the decimal digits of a number, as printf's %d writes them.
inline void append_number(std::string& text, std::int64_t number) {
    char digits[24];
    auto written = std::to_chars(digits, digits + sizeof digits, number);
    text.append(digits, written.ptr);
}

// Buffers its writes and remembers the first failure, so the caller can report it once.
class FileSink : public TextSink {
public:
    explicit FileSink(std::FILE* file);
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    ~FileSink() override;

    void write(std::string_view bytes) override;
    // Hands everything buffered to the stream and flushes it; false after any failure.
    bool flush();
    int error() const { return error_; }

private:
    void drain();

    std::FILE* file_;
    std::string buffer_;
    int error_ = 0;
};

}  // namespace cullsrc
