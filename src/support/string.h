#pragma once
// The text type of the tool: a length, a capacity and an owned block whose size is a
// multiple of 16 bytes. Texts of up to 15 bytes live inside the object itself, so the
// many short names and lexemes cost no heap block.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace cullsrc {

class String {
public:
    String() { local_[0] = '\0'; }
    String(const char* text);  // NOLINT: built from literals everywhere
    // Short texts, most names and lexemes, are copied inline without a call; a block always
    // holds at least 16 bytes, so the 16 bytes copied are there to read.
    explicit String(std::string_view bytes) {
        if (bytes.size() <= local_capacity) {
            length_ = static_cast<std::int32_t>(bytes.size());
            if (length_ > 0) std::memcpy(local_, bytes.data(), bytes.size());
            local_[length_] = '\0';
        } else {
            make_block(bytes);
        }
    }
    String(const String& other) {
        if (other.length_ <= local_capacity) {
            length_ = other.length_;
            std::memcpy(local_, other.data(), local_capacity + 1);
        } else {
            make_block(other.view());
        }
    }
    // The text lives either inline or behind the pointer, never pointing into the object, so
    // moving the object's bytes moves the text.
    String(String&& other) noexcept {
        std::memcpy(static_cast<void*>(this), static_cast<void*>(&other), sizeof(String));
        other.reset();
    }
    String& operator=(const String& other);
    String& operator=(String&& other) noexcept {
        if (this != &other) {
            if (!is_local()) free_block(heap_, capacity_);
            std::memcpy(static_cast<void*>(this), static_cast<void*>(&other), sizeof(String));
            other.reset();
        }
        return *this;
    }
    ~String() {
        if (!is_local()) free_block(heap_, capacity_);
    }

    void assign(const char* text);
    void assign(const String& other);
    void append(char byte) {
        if (length_ == capacity_) reserve(std::int64_t{length_} + 1);
        char* text = data();
        text[length_] = byte;
        text[++length_] = '\0';
    }
    void append(std::string_view bytes) {
        if (bytes.empty()) return;
        if (static_cast<std::size_t>(capacity_ - length_) < bytes.size()) grow_for(bytes.size());
        char* text = data();
        std::memcpy(text + length_, bytes.data(), bytes.size());
        length_ += static_cast<std::int32_t>(bytes.size());
        text[length_] = '\0';
    }
    // Exchanging the objects' bytes exchanges the texts. The lexer does this for every token.
    void swap(String& other) noexcept {
        unsigned char held[sizeof(String)];
        std::memcpy(held, static_cast<void*>(this), sizeof held);
        std::memcpy(static_cast<void*>(this), static_cast<void*>(&other), sizeof held);
        std::memcpy(static_cast<void*>(&other), held, sizeof held);
    }
    // Empties the text but keeps the block, for buffers that are refilled at once.
    void clear() {
        length_ = 0;
        data()[0] = '\0';
    }
    String concat(const char* text) const;
    String concat(const String& other) const;
    bool equals(const char* text) const;
    bool equals(const String& other) const;
    bool differs(const char* text) const { return !equals(text); }
    const char* c_str() const { return data(); }
    std::int32_t length() const { return length_; }
    std::int32_t capacity() const { return capacity_; }
    void fill(std::int32_t from, std::int32_t to, char byte);
    // Every byte of the text, NUL bytes included.
    std::string_view view() const { return {data(), static_cast<std::size_t>(length_)}; }
    // The text as the comparisons see it: up to its first NUL byte.
    std::string_view name() const;

private:
    static constexpr std::int32_t local_capacity = 15;

    bool is_local() const { return capacity_ == local_capacity; }
    char* data() { return is_local() ? local_ : heap_; }
    const char* data() const { return is_local() ? local_ : heap_; }
    void allocate(std::int64_t n);
    void reserve(std::int64_t n);
    void release();
    static void free_block(char* block, std::int32_t capacity);
    void copy_from(const char* bytes, std::int32_t count);
    void make_block(std::string_view bytes);
    void grow_for(std::size_t added);
    void reset() {
        length_ = 0;
        capacity_ = local_capacity;
        local_[0] = '\0';
    }

    std::int32_t length_ = 0;
    std::int32_t capacity_ = local_capacity;
    union {
        char* heap_;
        char local_[local_capacity + 1];
    };
};

}  // namespace cullsrc
