#pragma once
// Byte images of plain records, described once per record as a list of fields:
//
//     template <class Ar> void Fields(Ar& ar) { ar(m_count, m_values, m_when); }
//
// The same list drives the writer, the reader and the sizer, so the three can never disagree.
// A field is a scalar (little-endian through NStream), a fixed array of fields, or a nested record
// that has Fields of its own (CDateTime is one). Data containers are not plain records: they carry
// their own version byte and are streamed with their own Read and Write, so they are refused here.
#include "core/data/ByteStream.h"

#include <array>
#include <cstddef>
#include <istream>
#include <ostream>
#include <type_traits>

class CBaseDataContainer;

namespace NFields {

class CSizer;

template <class T>
concept PlainRecord = !std::is_base_of_v<CBaseDataContainer, T> && requires(T & value, CSizer& ar) {
    value.Fields(ar);
};

template <class T> struct TArrayTraits { static constexpr bool kIsArray = false; };
template <class T, std::size_t N> struct TArrayTraits<T[N]> {
    static constexpr bool kIsArray = true;
    using Element = T;
};
template <class T, std::size_t N> struct TArrayTraits<std::array<T, N>> {
    static constexpr bool kIsArray = true;
    using Element = T;
};

// Whether a value has a byte image: what TDynamicTable accepts as an element.
template <class T> constexpr bool IsArchivable() {
    if constexpr (NStream::Scalar<T> || PlainRecord<T>)
        return true;
    else if constexpr (TArrayTraits<T>::kIsArray)
        return IsArchivable<typename TArrayTraits<T>::Element>();
    else
        return false;
}

template <class T> inline constexpr bool kArchivable = IsArchivable<T>();

class CWriter {
public:
    explicit CWriter(std::ostream& os) : m_os(os) {}
    template <class... T> void operator()(const T&... fields) { (Field(fields), ...); }
    bool Ok() const { return static_cast<bool>(m_os); }

private:
    template <class T> void Field(const T& value) {
        static_assert(kArchivable<T>, "a field must be a scalar, a fixed array or a record with Fields");
        if constexpr (NStream::Scalar<T>) {
            NStream::Write(m_os, value);
        } else if constexpr (TArrayTraits<T>::kIsArray) {
            for (const auto& element : value)
                Field(element);
        } else {
            // Fields is one non-const list for all three archives; writing does not change it.
            const_cast<T&>(value).Fields(*this);
        }
    }

    std::ostream& m_os;
};

class CReader {
public:
    explicit CReader(std::istream& is) : m_is(is) {}
    template <class... T> void operator()(T&... fields) { (Field(fields), ...); }
    bool Ok() const { return static_cast<bool>(m_is); }

private:
    template <class T> void Field(T& value) {
        static_assert(kArchivable<T>, "a field must be a scalar, a fixed array or a record with Fields");
        if (!m_is)
            return;
        if constexpr (std::is_same_v<T, bool>) {
            // A stored byte other than 0 or 1 must not become an invalid bool.
            std::uint8_t byte = 0;
            if (NStream::Read(m_is, byte))
                value = byte != 0;
        } else if constexpr (NStream::Scalar<T>) {
            NStream::Read(m_is, value);
        } else if constexpr (TArrayTraits<T>::kIsArray) {
            for (auto& element : value)
                Field(element);
        } else {
            value.Fields(*this);
        }
    }

    std::istream& m_is;
};

class CSizer {
public:
    template <class... T> void operator()(const T&... fields) { (Field(fields), ...); }
    std::size_t Size() const { return m_size; }

private:
    template <class T> void Field(const T& value) {
        static_assert(kArchivable<T>, "a field must be a scalar, a fixed array or a record with Fields");
        if constexpr (NStream::Scalar<T>) {
            m_size += sizeof(T);
        } else if constexpr (TArrayTraits<T>::kIsArray) {
            for (const auto& element : value)
                Field(element);
        } else {
            const_cast<T&>(value).Fields(*this);
        }
    }

    std::size_t m_size = 0;
};

// The image of any archivable value.
template <class T> bool WriteImage(std::ostream& os, const T& value) {
    CWriter ar(os);
    ar(value);
    return ar.Ok();
}

// On failure the stream's fail bit is set and the value may be partly read.
template <class T> bool ReadImage(std::istream& is, T& value) {
    CReader ar(is);
    ar(value);
    return ar.Ok();
}

template <class T> std::size_t ImageSize(const T& value) {
    CSizer ar;
    ar(value);
    return ar.Size();
}

// The same for an object whose Fields list is its body although it is not itself a plain field
// (a data container streaming its own body through TPlainRecord).
template <class T> bool WriteFields(std::ostream& os, const T& object) {
    CWriter ar(os);
    const_cast<T&>(object).Fields(ar);
    return ar.Ok();
}

template <class T> bool ReadFields(std::istream& is, T& object) {
    CReader ar(is);
    object.Fields(ar);
    return ar.Ok();
}

template <class T> std::size_t FieldsSize(const T& object) {
    CSizer ar;
    const_cast<T&>(object).Fields(ar);
    return ar.Size();
}

} // namespace NFields
