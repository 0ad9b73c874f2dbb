/*
 * A matrix of doubles kept as one array per row, with its copying, resizing and stream form. The
 * store may hold more rows than the matrix has, because Resize never shrinks it; m_rows and
 * m_columns alone tell the valid part, and every loop goes by them. Reading builds a separate
 * matrix and moves it into the target at the end.
 */
#include "udr/models/DoubleMatrix.h"

#include "core/data/ByteStream.h"
#include "core/numeric/NumArrayValues.h"

#include <algorithm>
#include <istream>
#include <ostream>

CDoubleMatrix::CDoubleMatrix(const CDoubleMatrix& other) {
    *this = other;
}

CDoubleMatrix& CDoubleMatrix::operator=(const CDoubleMatrix& other) {
    if (this == &other)
        return *this;
    Resize(other.m_rows, other.m_columns);
    for (std::uint32_t r = 0; r < m_rows; ++r)
        std::copy(other.m_store[r].begin(), other.m_store[r].end(), m_store[r].begin());
    return *this;
}

CDoubleMatrix::CDoubleMatrix(CDoubleMatrix&& other) noexcept
    : m_store(std::move(other.m_store)), m_rows(other.m_rows), m_columns(other.m_columns) {
    // The moved-from matrix must lose its counts as well, or it would claim rows its store no
    // longer has.
    other.Free();
}

CDoubleMatrix& CDoubleMatrix::operator=(CDoubleMatrix&& other) noexcept {
    if (this == &other)
        return *this;
    m_store = std::move(other.m_store);
    m_rows = other.m_rows;
    m_columns = other.m_columns;
    other.Free();
    return *this;
}

void CDoubleMatrix::Resize(std::uint32_t rows, std::uint32_t columns) {
    if (rows > m_store.size())
        m_store.resize(rows);
    // Going from 2 x 3 to 3 x 2 keeps the first two values of both old rows and gives a third row
    // of zeros.
    for (std::uint32_t r = 0; r < rows; ++r) {
        CDoubleArray& row = m_store[r];
        // Uses the old dimensions, so the members may change only after the loop. Rows past the
        // old count can hold values from an earlier, larger size and are zeroed whole.
        const std::uint32_t kept = r < m_rows ? std::min(m_columns, columns) : 0;
        row.Resize(columns);
        std::fill(row.begin() + kept, row.end(), 0.0);
    }
    m_rows = rows;
    m_columns = columns;
}

void CDoubleMatrix::Free() {
    m_store.clear();
    m_store.shrink_to_fit();
    m_rows = 0;
    m_columns = 0;
}

std::size_t CDoubleMatrix::GetStreamSize() const {
    // Two 32-bit counts and 8 bytes per value: 2 x 3 takes 8 + 48 = 56 bytes.
    return 8 + 8 * static_cast<std::size_t>(m_rows) * m_columns;
}

bool ReadDoubleMatrix(std::istream& is, CDoubleMatrix& matrix) {
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
    if (!NStream::Read(is, rows) || !NStream::Read(is, columns))
        return false;
    if (rows > CDoubleMatrix::kMaxStreamRows || columns > CDoubleMatrix::kMaxStreamColumns) {
        is.setstate(std::ios::failbit);
        return false;
    }
    // Widened to 64 bits before multiplying, so the byte count does not wrap at 32 bits.
    if (!NStream::CanRead(is, static_cast<std::uint64_t>(rows) * columns * 8))
        return false;
    // Rows, and the values of each row, are stored as they arrive, so a stream that cannot tell
    // its length makes memory grow only with the data it really holds.
    CDoubleMatrix read;
    // Without columns no row data follows, so the row count is not kept: 5 rows of 0 columns read
    // as 0 x 0.
    if (columns > 0) {
        read.m_store.reserve(std::min<std::uint32_t>(rows, 1024));
        for (std::uint32_t r = 0; r < rows; ++r) {
            CDoubleArray row;
            if (!ReadNumValues(is, columns, row))
                return false;
            read.m_store.push_back(std::move(row));
        }
        read.m_rows = rows;
    }
    read.m_columns = columns;
    // Replaced only now, so any failure above leaves the caller's matrix as it was.
    matrix = std::move(read);
    return true;
}

bool WriteDoubleMatrix(std::ostream& os, const CDoubleMatrix& matrix) {
    NStream::Write(os, matrix.GetRowCount());
    NStream::Write(os, matrix.GetColumnCount());
    // Goes by the row count, so spare rows in the store are not written.
    for (std::uint32_t r = 0; r < matrix.GetRowCount(); ++r) {
        for (double value : matrix[r])
            NStream::Write(os, value);
    }
    return static_cast<bool>(os);
}
