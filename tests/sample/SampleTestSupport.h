/*
 * Builds the bytes of a stored record through chained calls, and runs records through Write and
 * Read in memory, so a stream test can compare or feed exact bytes without a file.
 */
#pragma once
// Byte images of records for the stream tests of the analysis conditions.
#include "core/data/ByteStream.h"
#include "core/data/DataContainer.h"
#include "core/text/Str.h"

#include <sstream>
#include <string>

// Builds a record byte by byte, little-endian, as a stored file holds it.
class CRecordBytes {
public:
    CRecordBytes& U8(int v) { return Put(static_cast<unsigned char>(v)); }
    // The cast keeps the low 16 bits, so 65537 is written as 1.
    CRecordBytes& U16(int v) { return Put(static_cast<unsigned short>(v)); }
    CRecordBytes& F32(float v) { return Put(v); }
    CRecordBytes& F64(double v) { return Put(v); }
    CRecordBytes& Text(const CStr& text) {
        text.Write(m_os);
        return *this;
    }
    // Writes a field of exactly that width: "AB" in a width of 4 gains two zero bytes, and a
    // longer text is cut without notice.
    CRecordBytes& Narrow(const std::string& text, std::size_t width) {
        std::string field = text;
        field.resize(width, '\0');
        m_os.write(field.data(), static_cast<std::streamsize>(field.size()));
        return *this;
    }
    CRecordBytes& Raw(const std::string& bytes) {
        m_os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return *this;
    }
    std::string Str() const { return m_os.str(); }

private:
    // The type of the argument sets how many bytes go out, which is why the callers cast first.
    template <class T> CRecordBytes& Put(T v) {
        NStream::Write(m_os, v);
        return *this;
    }
    std::ostringstream m_os{std::ios::binary};
};

inline std::string WriteRecord(CDataContainer& record) {
    std::ostringstream os(std::ios::binary);
    record.Write(os);
    return os.str();
}

inline WORD ReadRecord(CDataContainer& record, const std::string& bytes) {
    std::istringstream is(bytes, std::ios::binary);
    return record.Read(is);
}
