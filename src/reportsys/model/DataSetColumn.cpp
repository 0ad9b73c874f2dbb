// The report model: report types, data-set columns, items with their anchors and kinds, graph
// and table data, the observer link to windows, and the report file and XML forms.

#include "reportsys/model/DataSetColumn.h"

#include "core/data/ByteStream.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace {

// The smallest text record: the marker, the version word and a zero byte count.
constexpr std::uint64_t kMinTextRecord = 7;

} // namespace

CDataSetColumn::CDataSetColumn(int id) : CReportVersionCtrl(kRecordMark, kRecordVersion), m_id(id) {}

// The id and the name stay as they are.
void CDataSetColumn::Clear() {
    m_kind = kEmpty;
    m_texts.clear();
    m_numbers.clear();
    m_singlePrecision = false;
}

void CDataSetColumn::AppendString(const CStr& text) {
    m_kind = kTexts;
    m_texts.push_back(text);
}

// The kind switches even for null values or a count of 0, so SetNumbers(nullptr, 0) leaves a
// number column without values, not an empty one.
void CDataSetColumn::AppendNumbers(const double* values, int count) {
    m_kind = kNumbers;
    if (values && count > 0)
        m_numbers.insert(m_numbers.end(), values, values + count);
}

// Clear also resets the single-precision flag, so it has to be set after this call. The values
// must not point into this column's own numbers, which are emptied before the copy.
void CDataSetColumn::SetNumbers(const double* values, int count) {
    Clear();
    AppendNumbers(values, count);
}

int CDataSetColumn::GetValueCount() const {
    return static_cast<int>(m_kind == kTexts ? m_texts.size() : m_numbers.size());
}

double CDataSetColumn::GetMaxNumber() const {
    if (m_kind != kNumbers || m_numbers.empty())
        return 0;
    // The check above is needed because max_element of an empty range gives end(), which must not
    // be dereferenced.
    return *std::max_element(m_numbers.begin(), m_numbers.end());
}

double CDataSetColumn::GetMinNumber() const {
    if (m_kind != kNumbers || m_numbers.empty())
        return 0;
    return *std::min_element(m_numbers.begin(), m_numbers.end());
}

bool CDataSetColumn::Write(std::ostream& os) const {
    NStream::Write(os, GetRecordMark());
    NStream::Write(os, GetRecordVersion());
    NStream::Write(os, static_cast<std::int32_t>(m_id));
    m_name.Write(os);
    NStream::Write(os, m_kind);
    // Reading an empty record over a number column keeps its numbers, so GetValueCount can exceed
    // 0 here. The count must still be 0, because no values follow for this kind.
    const DWORD count = m_kind == kEmpty ? 0u : static_cast<DWORD>(GetValueCount());
    NStream::Write(os, count);
    if (m_kind == kTexts) {
        for (const CStr& text : m_texts)
            text.Write(os);
    } else if (m_kind == kNumbers) {
        for (double value : m_numbers)
            NStream::Write(os, value);
    }
    return static_cast<bool>(os);
}

bool CDataSetColumn::Read(std::istream& is) {
    WORD mark = 0;
    WORD version = 0;
    std::int32_t id = 0;
    CStr name;
    DWORD kind = 0;
    DWORD count = 0;
    if (!NStream::Read(is, mark) || !NStream::Read(is, version) || !NStream::Read(is, id))
        return false;
    name.Read(is);
    if (!is || !NStream::Read(is, kind) || !NStream::Read(is, count))
        return false;
    // The failbit tells the caller as well that the stream cannot be read further: the length of
    // an unknown kind's values cannot be worked out.
    if (kind > kNumbers) {
        is.setstate(std::ios::failbit);
        return false;
    }
    if (kind == kEmpty)
        count = 0;
    // Bounds the count before anything is stored: 1000 numbers need 8000 bytes. The product is
    // 64-bit, so even the largest count does not wrap.
    const std::uint64_t least = kind == kTexts ? kMinTextRecord : sizeof(double);
    if (!NStream::CanRead(is, least * count))
        return false;
    // Read whole before anything changes, so that a short record leaves the column as it was.
    std::vector<CStr> texts;
    std::vector<double> numbers;
    for (DWORD i = 0; i < count; ++i) {
        if (kind == kTexts) {
            CStr text;
            text.Read(is);
            texts.push_back(std::move(text));
        } else {
            double value = 0;
            NStream::Read(is, value);
            numbers.push_back(value);
        }
        if (!is)
            return false;
    }
    // Nothing from here on rejects the record, so the members change together.
    SetReadVersion(version);
    m_id = id;
    m_name = name;
    m_kind = kind;
    m_texts.insert(m_texts.end(), std::make_move_iterator(texts.begin()),
                   std::make_move_iterator(texts.end()));
    // A text or empty record leaves earlier numbers in place; the kind decides which array counts.
    if (kind == kNumbers)
        m_numbers = std::move(numbers);
    return true;
}

// Texts left over from before a switch to numbers cannot be changed here.
void CDataSetColumn::SetString(int row, const CStr& text) {
    if (m_kind != kTexts || row < 0 || static_cast<std::size_t>(row) >= m_texts.size())
        return;
    m_texts[static_cast<std::size_t>(row)] = text;
}
