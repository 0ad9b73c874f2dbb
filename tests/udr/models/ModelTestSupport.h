#pragma once
// Byte images of model files, gas tables and gas descriptions written field by field as other
// programs of the lab store them, streams that never end, and a watch on the sizes of the
// allocations a read makes.
#include "core/data/ByteStream.h"
#include "core/text/Str.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace NModelTest {

class CBytes {
public:
    CBytes& U8(int v) { return Put(static_cast<std::uint8_t>(v)); }
    CBytes& U16(int v) { return Put(static_cast<std::uint16_t>(v)); }
    CBytes& U32(std::uint32_t v) { return Put(v); }
    CBytes& I32(std::int32_t v) { return Put(v); }
    CBytes& F64(double v) { return Put(v); }
    CBytes& Text(const CStr& text) {
        text.Write(m_os);
        return *this;
    }
    // An 8-bit text padded with zeros to its field width.
    CBytes& Narrow(const std::string& text, std::size_t width) {
        std::string field = text;
        field.resize(width, '\0');
        return Raw(field);
    }
    CBytes& Raw(const std::string& bytes) {
        m_os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return *this;
    }
    // A counted array: u32 count, then the values.
    CBytes& Doubles(const std::vector<double>& values) {
        U32(static_cast<std::uint32_t>(values.size()));
        for (double v : values)
            F64(v);
        return *this;
    }
    // u32 rows, u32 columns (of the first row), then the rows.
    CBytes& Matrix(const std::vector<std::vector<double>>& rows) {
        U32(static_cast<std::uint32_t>(rows.size()));
        U32(rows.empty() ? 0 : static_cast<std::uint32_t>(rows[0].size()));
        for (const auto& row : rows) {
            for (double v : row)
                F64(v);
        }
        return *this;
    }
    std::string Str() const { return m_os.str(); }

private:
    template <class T> CBytes& Put(T v) {
        NStream::Write(m_os, v);
        return *this;
    }
    std::ostringstream m_os{std::ios::binary};
};

// The bytes an object writes through its Write(ostream&).
template <class T> std::string Image(T&& object) {
    std::ostringstream os(std::ios::binary);
    object.Write(os);
    return os.str();
}

// A stream that serves a prefix and then zeros without end, and cannot tell its length: only a
// reader's own limits stop it.
class CEndlessStreambuf : public std::streambuf {
public:
    explicit CEndlessStreambuf(std::string prefix) : m_prefix(std::move(prefix)) {
        char* begin = m_prefix.data();
        setg(begin, begin, begin + m_prefix.size());
    }

protected:
    int_type underflow() override {
        std::fill(std::begin(m_zeros), std::end(m_zeros), '\0');
        setg(m_zeros, m_zeros, m_zeros + sizeof(m_zeros));
        return traits_type::to_int_type(m_zeros[0]);
    }

private:
    std::string m_prefix;
    char m_zeros[4096] = {};
};

// A stream that serves its bytes once and cannot tell its length, as a pipe or a socket: a
// reader learns that a count is too large only by running out of bytes.
class CUnseekableStreambuf : public std::streambuf {
public:
    explicit CUnseekableStreambuf(std::string bytes) : m_bytes(std::move(bytes)) {
        char* begin = m_bytes.data();
        setg(begin, begin, begin + m_bytes.size());
    }

private:
    std::string m_bytes;
};

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

// While it lives, records the largest single allocation and the sum of all allocations of the
// process (the allocator's hooks exist only in the sanitizer build).
class CAllocationWatch {
public:
    CAllocationWatch() {
        Largest() = 0;
        Total() = 0;
        Watching() = true;
    }
    ~CAllocationWatch() { Watching() = false; }
    CAllocationWatch(const CAllocationWatch&) = delete;
    CAllocationWatch& operator=(const CAllocationWatch&) = delete;

    static bool Available() {
#if defined(__SANITIZE_ADDRESS__)
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
        return installed;
#else
        return false;
#endif
    }
    std::size_t LargestAllocation() const {
        return Largest();
    }
    std::size_t TotalAllocated() const {
        return Total();
    }

private:
    static std::atomic<bool>& Watching() {
        static std::atomic<bool> watching{false};
        return watching;
    }
    static std::atomic<std::size_t>& Largest() {
        static std::atomic<std::size_t> largest{0};
        return largest;
    }
    static std::atomic<std::size_t>& Total() {
        static std::atomic<std::size_t> total{0};
        return total;
    }
    static void OnMalloc(const volatile void* /*ptr*/, std::size_t size) {
        if (!Watching())
            return;
        Total() += size;
        std::size_t seen = Largest();
        while (size > seen && !Largest().compare_exchange_weak(seen, size)) {
        }
    }
    static void OnFree(const volatile void* /*ptr*/) {}
};

// Reads every proper prefix of bytes into an object made dirty first; each read must fail and
// leave the object as expected (the cleared state) byte for byte.
template <class T>
void ExpectEveryCutFails(const std::string& bytes, const std::function<void(T&)>& makeDirty,
                         const std::function<bool(T&, std::istream&)>& read, const std::string& expected) {
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        T object;
        makeDirty(object);
        std::istringstream is(bytes.substr(0, cut), std::ios::binary);
        ASSERT_FALSE(read(object, is)) << "cut at " << cut;
        ASSERT_EQ(Image(object), expected) << "cut at " << cut;
    }
}

} // namespace NModelTest
