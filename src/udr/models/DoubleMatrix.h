#pragma once
// A matrix of doubles kept as rows of counted arrays, with its stream form (u32 rows, u32
// columns, then the rows in order, each as columns f64). A DFT model's kernel and a gas
// compressibility table are such matrices.
#include "udr/models/DoubleArray.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

class CDoubleMatrix {
public:
    // Stored dimensions above these are taken as a damaged stream.
    static constexpr std::uint32_t kMaxStreamRows = 357913941;
    static constexpr std::uint32_t kMaxStreamColumns = 536870911;

    CDoubleMatrix() = default;
    CDoubleMatrix(const CDoubleMatrix& other);
    CDoubleMatrix(CDoubleMatrix&& other) noexcept;
    // Keeps this matrix's row storage where it is large enough.
    CDoubleMatrix& operator=(const CDoubleMatrix& other);
    CDoubleMatrix& operator=(CDoubleMatrix&& other) noexcept;
    ~CDoubleMatrix() = default;

    // Values inside both the old and the new size keep their place; new ones are 0. Rows that
    // are dropped, and rows whose capacity suffices, keep their storage for a later growth: a row
    // is reallocated only when its capacity is too small.
    void Resize(std::uint32_t rows, std::uint32_t columns);
    void Free();

    std::uint32_t GetRowCount() const { return m_rows; }
    std::uint32_t GetColumnCount() const { return m_columns; }
    // Rows that hold storage, in use or kept from a larger size.
    std::uint32_t GetRowCapacity() const { return static_cast<std::uint32_t>(m_store.size()); }
    bool IsEmpty() const { return m_rows == 0 || m_columns == 0; }

    // Row r of the used rows; it holds exactly GetColumnCount values.
    CDoubleArray& operator[](std::uint32_t row) { return m_store[row]; }
    const CDoubleArray& operator[](std::uint32_t row) const { return m_store[row]; }

    std::size_t GetStreamSize() const;

private:
    friend bool ReadDoubleMatrix(std::istream& is, CDoubleMatrix& matrix);

    std::vector<CDoubleArray> m_store;
    std::uint32_t m_rows = 0;
    std::uint32_t m_columns = 0;
};

// Dimensions above the limits, or more values than the stream still holds, fail the stream
// before anything is allocated; a failed read leaves the matrix as it was. A stored matrix
// without columns holds no value and reads as an empty one, whatever row count it states.
bool ReadDoubleMatrix(std::istream& is, CDoubleMatrix& matrix);
bool WriteDoubleMatrix(std::ostream& os, const CDoubleMatrix& matrix);
