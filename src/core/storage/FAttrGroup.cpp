/*
 * Holds a file's attributes as pairs of id and text, reads them from three stream layouts and
 * writes only the current one. ReadBody tells the current form from the narrow record by the first
 * 16 bits, while ReadLegacyWide has to be chosen by the caller. A successful read ends by keeping
 * the first attribute of each id, the same one FindIndex returns. Look-up by id, update and
 * matching go through FindIndex, and an absent id reads as empty text.
 */
#include "core/storage/FAttrGroup.h"

#include "core/data/ByteStream.h"
#include "platform/runtime/TextCodec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Both older records begin with 12 entries of {u16 id, u16 length, u16 offset}.
constexpr int kLegacyEntries = 12;
// 12 entries of 6 bytes; the text area starts right behind them.
constexpr std::size_t kLegacyEntryTableBytes = 72;
constexpr std::size_t kNarrowTextBytes = 128;
// The last two bytes of the 204-byte record. The text area ends at 200, and the two bytes between
// are not used.
constexpr std::size_t kNarrowCountOffset = 202;
// Counted in 16-bit units: 64 bytes, which with the 72 of the entry table make up the 136-byte
// record.
constexpr std::size_t kWideTextUnits = 32;

struct SLegacyEntry {
    WORD id;
    WORD length;
    WORD offset;
};

// The caller must keep offset + 1 inside the bytes. The casts to unsigned char stop a byte such as
// 0xFF from spreading its sign into the other half.
WORD WordAt(const std::string& bytes, std::size_t offset) {
    return static_cast<WORD>(static_cast<unsigned char>(bytes[offset]) |
                             (static_cast<unsigned char>(bytes[offset + 1]) << 8));
}

SLegacyEntry EntryAt(const std::string& record, int index) {
    const std::size_t at = static_cast<std::size_t>(index) * 6;
    return {WordAt(record, at), WordAt(record, at + 2), WordAt(record, at + 4)};
}

// The entry and areaSize must use the same unit: bytes in the narrow record, 16-bit units in the
// wide one. In 32 units, offset 30 with length 2 fits and length 3 does not.
bool FitsInArea(const SLegacyEntry& entry, std::size_t areaSize) {
    return static_cast<std::size_t>(entry.offset) + entry.length <= areaSize;
}

bool IsBlank(char16_t ch) {
    return ch == u' ' || (ch >= u'\t' && ch <= u'\r');
}

// The C library's atoi: leading blanks, an optional sign, digits; held at the limits of int.
int DecimalValue(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    const bool negative = !text.empty() && text.front() == u'-';
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+'))
        text.remove_prefix(1);
    long long value = 0;
    for (const char16_t ch : text) {
        if (ch < u'0' || ch > u'9')
            break;
        // The cap lies beyond both int limits, so a long run of digits cannot overflow, yet the
        // clamp still gives the right limit: 99999999999 is held at 4294967296 and returns
        // 2147483647.
        value = std::min(value * 10 + (ch - u'0'), 1LL << 32);
    }
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Accepts 0 to 0x7FFE, since kNoId marks a record without an attribute.
bool IsAttributeId(int id) {
    return id >= 0 && id < CFAttrDesc::kNoId;
}

} // namespace

int ParseAttributeInt(const CStr& keyText, const CStr& valueText) {
    // Only the exact two-character texts are special: under a T key "16" gives 256, but "016" goes
    // through the decimal path and gives 16.
    if (!keyText.IsEmpty() && keyText.GetAt(0) == u'T' && valueText.GetLength() == 2) {
        if (valueText.Value() == u"16")
            return 256;
        if (valueText.Value() == u"32")
            return 512;
    }
    return DecimalValue(valueText.Value());
}

CFAttrGroup::CFAttrGroup(const CFAttrGroup& other) : CBaseDataContainer(other), m_table(other.m_table) {}

CFAttrGroup& CFAttrGroup::operator=(const CFAttrGroup& other) {
    if (this != &other)
        m_table = other.m_table;
    return *this;
}

void CFAttrGroup::Clear() {
    m_table.RemoveAll();
}

// With a count that fits 16 bits the highest index is 0xFFFE, so kNotFound cannot be a real
// position.
WORD CFAttrGroup::FindIndex(WORD id) const {
    for (WORD i = 0; i < m_table.GetCount(); ++i) {
        if (m_table[i].GetId() == id)
            return i;
    }
    return kNotFound;
}

const CStr& CFAttrGroup::GetAttributeText(WORD id) const {
    // Gives the absent case something to refer to after the return. For a present id the reference
    // points into the table and must not be kept across changes to it.
    static const CStr empty;
    const WORD index = FindIndex(id);
    return index == kNotFound ? empty : m_table[index].GetText();
}

WORD CFAttrGroup::GetIdAt(WORD index) const {
    return index < m_table.GetCount() ? m_table[index].GetId() : m_table.GetDefault().GetId();
}

const CStr& CFAttrGroup::GetTextAt(WORD index) const {
    return index < m_table.GetCount() ? m_table[index].GetText() : m_table.GetDefault().GetText();
}

void CFAttrGroup::SetAttribute(WORD id, const CStr& text) {
    const WORD index = FindIndex(id);
    if (index != kNotFound)
        m_table[index].SetText(text);
    else
        m_table.Add(CFAttrDesc(id, text));
}

void CFAttrGroup::SetAttribute(const CAppNameEntry& record) {
    // An id outside the attribute range would turn into another id, or into the empty marker, once
    // cut to 16 bits.
    if (IsAttributeId(record.id))
        SetAttribute(static_cast<WORD>(record.id), record.text);
}

// The result also counts records that were skipped because their id is out of range.
std::size_t CFAttrGroup::SetAttributes(const std::vector<CAppNameEntry>& records) {
    for (const CAppNameEntry& record : records)
        SetAttribute(record);
    return records.size();
}

void CFAttrGroup::ToRecords(std::vector<CAppNameEntry>& out) const {
    for (WORD i = 0; i < m_table.GetCount(); ++i)
        out.emplace_back(m_table[i].GetId(), m_table[i].GetText(), 0);
}

bool CFAttrGroup::Matches(const CAppNameEntry& record, bool requireValue) const {
    if (!IsAttributeId(record.id))
        return false;
    const WORD id = static_cast<WORD>(record.id);
    if (FindIndex(id) == kNotFound)
        return false;
    const CStr& text = GetAttributeText(id);
    if (requireValue)
        return !text.IsEmpty();
    if (record.text.IsEmpty())
        return true;
    if (id != FATTR_STATUS)
        return record.text == text;
    // Only the stored value is parsed. With an application name starting with T, a stored "16"
    // becomes "256", so a record text of "256" matches while "16" and "0256" do not.
    const std::string status = std::to_string(ParseAttributeInt(GetAttributeText(FATTR_APPNAME), text));
    return record.text == CStr(std::u16string(status.begin(), status.end()));
}

// An empty list gives true, as does one holding only status records when skipStatus is set.
bool CFAttrGroup::NoneMatch(const std::vector<CAppNameEntry>& records, bool skipStatus) const {
    return std::none_of(records.begin(), records.end(), [&](const CAppNameEntry& record) {
        return !(skipStatus && record.id == FATTR_STATUS) && Matches(record, false);
    });
}

void CFAttrGroup::RemoveDuplicates() {
    // One pass with a mark per possible id: a hostile file with tens of thousands of entries must
    // not make every listing of its folder slow. The first entry of an id stays.
    std::vector<bool> seen(0x10000, false);
    std::vector<CFAttrDesc> kept;
    kept.reserve(m_table.GetCount());
    for (WORD i = 0; i < m_table.GetCount(); ++i) {
        const WORD id = m_table[i].GetId();
        if (seen[id])
            continue;
        seen[id] = true;
        kept.push_back(m_table[i]);
    }
    // Nothing was dropped, so the table can stay as it is.
    if (kept.size() == m_table.GetCount())
        return;
    m_table.RemoveAll();
    for (const CFAttrDesc& item : kept)
        m_table.Add(item);
}

WORD CFAttrGroup::ReadBody(std::istream& is) {
    WORD first = 0;
    if (!NStream::Read(is, first))
        return 0;
    // Happens only once the first word is in, so a stream that ends before it leaves the old
    // attributes; later failures do not bring them back.
    m_table.RemoveAll();
    // Without the marker, the word just read is already the first id of a narrow record, so it is
    // handed on instead of being read again.
    if (first == kCurrentMarker) {
        if (m_table.Read(is) == 0)
            return 0;
    } else if (!ReadLegacyNarrow(is, first)) {
        return 0;
    }
    RemoveDuplicates();
    return is ? 1 : 0;
}

// The 204-byte record whose first u16, entry 0's id, the caller has read already. Its texts are in
// the Windows code page.
bool CFAttrGroup::ReadLegacyNarrow(std::istream& is, WORD firstId) {
    std::string rest;
    if (!NStream::ReadBytes(is, kLegacyNarrowSize - 2, rest))
        return false;
    std::string record(2, '\0');
    // Puts the two consumed bytes back in front, low byte first, so that the fixed offsets count
    // from the start of the record.
    record[0] = static_cast<char>(firstId & 0xFF);
    record[1] = static_cast<char>(firstId >> 8);
    record += rest;

    const WORD count = WordAt(record, kNarrowCountOffset);
    // The bytes were all read, so the stream is marked as failed by hand for callers that test
    // only the stream.
    if (count > kLegacyEntries) {
        is.setstate(std::ios::failbit);
        return false;
    }
    const std::string_view area = std::string_view(record).substr(kLegacyEntryTableBytes, kNarrowTextBytes);
    for (int i = 0; i < count; ++i) {
        const SLegacyEntry entry = EntryAt(record, i);
        // A zero length ends the table even when the count promises more entries.
        if (entry.length == 0)
            break;
        if (!FitsInArea(entry, kNarrowTextBytes)) {
            is.setstate(std::ios::failbit);
            return false;
        }
        std::string_view text = area.substr(entry.offset, entry.length);
        // Cuts at the first NUL; without one, find returns npos and substr keeps the whole text.
        text = text.substr(0, text.find('\0'));
        m_table.Add(CFAttrDesc(entry.id, CStr(NPlatform::Cp1252ToUtf16(text))));
    }
    return true;
}

bool CFAttrGroup::ReadLegacyWide(std::istream& is) {
    m_table.RemoveAll();
    std::string record;
    if (!NStream::ReadBytes(is, kLegacyWideSize, record))
        return false;
    for (int i = 0; i < kLegacyEntries; ++i) {
        const SLegacyEntry entry = EntryAt(record, i);
        if (entry.length == 0)
            break;
        if (!FitsInArea(entry, kWideTextUnits)) {
            m_table.RemoveAll();
            is.setstate(std::ios::failbit);
            return false;
        }
        std::u16string text;
        for (WORD unit = 0; unit < entry.length; ++unit) {
            // The offset counts units from the start of the text area: offset 4, unit 1 reads
            // bytes 82 and 83. The fit test above keeps the last read at bytes 134 and 135.
            const char16_t ch = WordAt(record, kLegacyEntryTableBytes + 2 * (entry.offset + unit));
            if (ch == 0)
                break;
            text += ch;
        }
        // A text that begins with NUL ends the table here, whereas the narrow reader adds such an
        // entry with an empty text.
        if (text.empty())
            break;
        m_table.Add(CFAttrDesc(entry.id, CStr(std::move(text))));
    }
    // As the current reader does: a record read twice must not change between its two saves.
    RemoveDuplicates();
    return static_cast<bool>(is);
}

WORD CFAttrGroup::WriteBody(std::ostream& os) {
    // These are the 2 bytes GetSize adds to the table's own size; without them ReadBody would take
    // the data for a narrow record.
    NStream::Write(os, kCurrentMarker);
    if (m_table.Write(os) == 0)
        return 0;
    return os ? 1 : 0;
}
