/*
 * Implements the UTF-16 string class, with its formatting, searching, editing, collation and
 * stream forms, and the flagged texts built on it. The text lives in `m_value`; the UTF-8 copy is
 * rebuilt when GetNarrow is called. Positions and lengths are int at the surface and size_t
 * inside, so the small helpers clamp and convert between them, with -1 for a failed search.
 * Reading peeks at one byte to choose between the current form and an older Windows-1252 form,
 * while writing produces only the current one.
 */
#include "core/text/Str.h"

#include "core/data/ByteStream.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/TextCodec.h"

#include <boost/format.hpp>
#include <climits>
#include <cstdio>
#include <ostream>

namespace {

constexpr std::uint8_t kMarker = 0xE0;
// Stored low byte first, the tag begins with 0x68, so a single peeked byte tells it from kMarker.
constexpr std::uint32_t kLegacyTag = 0x05765768;

// Brings a caller's int into 0..limit: with limit 5, -3 gives 0 and 9 gives 5.
std::size_t Clamp(int value, std::size_t limit) {
    if (value < 0)
        return 0;
    return std::min(static_cast<std::size_t>(value), limit);
}

int ToInt(std::size_t pos) {
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

// Covers the Unicode blanks and line separators as well as the ASCII ones. The range ends at
// 0x200A, so Trim keeps a zero-width space (0x200B).
bool IsSpace(char16_t ch) {
    switch (ch) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return ch >= 0x2000 && ch <= 0x200A;
    }
}

// Replaces every occurrence in text; returns the count.
int ReplaceInPlace(std::u16string& text, std::u16string_view oldText, std::u16string_view newText) {
    // Inserted text is not searched again within a pass: "aaa" with "aa" replaced by "b" gives
    // "ba" and a count of 1. `oldText` must not be empty, as an empty match would never advance
    // `from`; the callers check this.
    std::u16string result;
    int count = 0;
    std::size_t from = 0;
    for (std::size_t at = text.find(oldText); at != std::u16string::npos; at = text.find(oldText, from)) {
        result.append(text, from, at - from);
        result.append(newText);
        from = at + oldText.size();
        ++count;
    }
    if (count == 0)
        return 0;
    result.append(text, from, std::u16string::npos);
    text.swap(result);
    return count;
}

int ReplaceCharInPlace(std::u16string& text, char16_t oldCh, char16_t newCh) {
    int count = 0;
    for (auto& ch : text) {
        if (ch == oldCh) {
            ch = newCh;
            ++count;
        }
    }
    return count;
}

boost::wformat MakeFormat(const std::wstring& text) {
    boost::wformat format;
    // The mask has to be set before parsing, and it stays with the format for the later feeding of
    // arguments.
    format.exceptions(boost::io::no_error_bits);
    try {
        format.parse(text);
    } catch (const std::exception&) {
        // A malformed format string yields an empty message rather than an exception.
    }
    return format;
}

std::u16string FormatText(const boost::wformat& format) {
    return NPlatform::WideToUtf16(format.str());
}

// The first snprintf only measures, the second writes. "%.2f" with 3.14159 measures 4, so the
// buffer gets 5 bytes for the terminator and is then cut back to 4. A negative length, meaning an
// output error, gives an empty text like a zero one.
template <typename... Values> CStr FormatPrintfOf(const char* format, Values... values) {
    const int length = std::snprintf(nullptr, 0, format, values...);
    if (length <= 0)
        return CStr();
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, values...);
    text.resize(static_cast<std::size_t>(length));
    CStr result;
    result = text;
    return result;
}

} // namespace

CStr::CStr(const WCHAR* text) {
    if (text)
        m_value = text;
}

CStr::CStr(UINT resourceId) {
    if (const char16_t* text = NRes::FindString(resourceId))
        m_value = text;
}

CStr::CStr(const boost::wformat& format) {
    try {
        // The formatted text is complete before it is assigned, so an exception leaves the new
        // string empty.
        m_value = FormatText(format);
    } catch (const std::exception&) {
    }
}

CStr::CStr(const CStr& a, const CStr& b) : m_value(a.m_value + b.m_value) {}

CStr::CStr(const CStr& a, const WCHAR* b) {
    if (b)
        m_value = a.m_value + b;
}

CStr::CStr(const WCHAR* a, const CStr& b) {
    if (a)
        m_value = a + b.m_value;
}

CStr& CStr::operator=(const WCHAR* text) {
    m_value = text ? text : u"";
    return *this;
}

CStr& CStr::operator=(const char* text) {
    m_value = text ? NPlatform::Utf8ToUtf16(text) : std::u16string();
    return *this;
}

CStr& CStr::operator=(const std::string& text) {
    m_value = NPlatform::Utf8ToUtf16(text);
    return *this;
}

// The byte count bounds the text, so no terminator is needed. Null text or a count of 0 or less
// clears the string instead of keeping the former value.
CStr& CStr::Assign(const char* text, int bytes) {
    if (!text || bytes <= 0) {
        m_value.clear();
        return *this;
    }
    m_value = NPlatform::Utf8ToUtf16(std::string_view(text, static_cast<std::size_t>(bytes)));
    return *this;
}

CStr& CStr::operator=(const boost::wformat& format) {
    try {
        m_value = FormatText(format);
    } catch (const std::exception&) {
    }
    return *this;
}

CStr& CStr::operator+=(const CStr& text) {
    m_value += text.m_value;
    return *this;
}

CStr& CStr::operator+=(WCHAR ch) {
    m_value += ch;
    return *this;
}

CStr& CStr::operator+=(const boost::wformat& format) {
    try {
        // Formatting finishes before anything is appended, so an exception leaves the string as it
        // was.
        m_value += FormatText(format);
    } catch (const std::exception&) {
    }
    return *this;
}

CStr& CStr::Append(const WCHAR* first, const WCHAR* last) {
    if (!first)
        return *this;
    const WCHAR* end = first;
    // Stops at the terminator or at `last`, whichever comes first; a null `last` therefore means
    // up to the terminator.
    while (*end && end != last)
        ++end;
    m_value.append(first, end);
    return *this;
}

CStr& CStr::Append(const WCHAR* text, int count) {
    if (!text || count <= 0)
        return *this;
    int n = 0;
    // The count is an upper limit: a NUL ends the text earlier.
    while (n < count && text[n])
        ++n;
    m_value.append(text, static_cast<std::size_t>(n));
    return *this;
}

CStr& CStr::Append(WCHAR ch, int count) {
    if (count > 0)
        m_value.append(static_cast<std::size_t>(count), ch);
    return *this;
}

// The separator goes only between non-empty parts: adding "a", "" and "b" with ";" to an empty
// string gives "a;b".
CStr& CStr::AppendWithSeparator(const CStr& text, const CStr& separator) {
    if (text.IsEmpty())
        return *this;
    if (!IsEmpty())
        m_value += separator.m_value;
    m_value += text.m_value;
    return *this;
}

WCHAR CStr::GetAt(int index) const {
    if (index < 0 || index >= GetLength())
        return 0;
    return m_value[static_cast<std::size_t>(index)];
}

const char* CStr::GetNarrow() const {
    // Encoded afresh at each call, so edits to `m_value` need not invalidate anything. This writes
    // a mutable member although the method is const.
    m_narrow = NPlatform::Utf16ToUtf8(m_value);
    return m_narrow.c_str();
}

int CStr::CopyTo(WCHAR* buffer, int count) const {
    if (!buffer)
        return 0;
    // A count below 1 or beyond the length means the whole text. The buffer must hold one unit
    // more than is copied: for "abcd", a count of 2 needs 3 units and a count of 0 needs 5.
    const int n = (count < 1 || count > GetLength()) ? GetLength() : count;
    std::char_traits<char16_t>::copy(buffer, m_value.data(), static_cast<std::size_t>(n));
    buffer[n] = 0;
    return n;
}

CStr CStr::Left(int count) const {
    return CStr(m_value.substr(0, Clamp(count, m_value.size())));
}

CStr CStr::Right(int count) const {
    const std::size_t n = Clamp(count, m_value.size());
    return CStr(m_value.substr(m_value.size() - n));
}

CStr CStr::Mid(int start, int count) const {
    // The last count characters of the first start + count: near the end this keeps count
    // characters rather than returning fewer.
    const long long end =
        std::min<long long>(static_cast<long long>(Clamp(start, m_value.size())) + std::max(count, 0),
                            static_cast<long long>(m_value.size()));
    // For "abcdef" with start 4 and count 4, end is 6 and begin is 2, giving "cdef". The sums are
    // made in long long because start plus count could overflow an int.
    const long long begin = std::max<long long>(0, end - std::max(count, 0));
    return CStr(m_value.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

int CStr::Find(const CStr& text, int start) const {
    if (start < 0)
        start = 0;
    // A start equal to the length is still allowed, so an empty text is found there.
    if (start > GetLength())
        return -1;
    return ToInt(m_value.find(text.m_value, static_cast<std::size_t>(start)));
}

int CStr::Find(const WCHAR* text, int start) const {
    if (!text)
        return -1;
    return Find(CStr(text), start);
}

int CStr::Find(WCHAR ch, int start) const {
    if (start < 0)
        start = 0;
    if (start > GetLength())
        return -1;
    return ToInt(m_value.find(ch, static_cast<std::size_t>(start)));
}

// `start` is the lowest position a match may have, not where the backward search begins. In
// "abcabc", "abc" from 1 gives 3 and from 4 gives -1. Unlike in Find, a start equal to the length
// fails, so an empty string always gives -1.
int CStr::FindLast(const CStr& text, int start) const {
    if (start < 0)
        start = 0;
    if (start >= GetLength())
        return -1;
    const std::size_t at = m_value.rfind(text.m_value);
    if (at == std::u16string::npos || at < static_cast<std::size_t>(start))
        return -1;
    return static_cast<int>(at);
}

int CStr::FindLast(const WCHAR* text, int start) const {
    if (!text)
        return -1;
    return FindLast(CStr(text), start);
}

int CStr::ReverseFind(WCHAR ch, int start) const {
    if (start < 0)
        start = 0;
    if (start >= GetLength())
        return -1;
    const std::size_t at = m_value.rfind(ch);
    if (at == std::u16string::npos || at < static_cast<std::size_t>(start))
        return -1;
    return static_cast<int>(at);
}

int CStr::Compare(const CStr& other) const {
    // Identical code units need no collation. The locale may still answer 0 for differing ones, so
    // code that needs exact identity compares Value(), as CHubKey does.
    if (m_value == other.m_value)
        return 0;
    return NPlatform::CurrentLocale().Compare(m_value, other.m_value, false);
}

int CStr::CompareNoCase(const CStr& other) const {
    if (m_value == other.m_value)
        return 0;
    return NPlatform::CurrentLocale().Compare(m_value, other.m_value, true);
}

// A null text ranks after every string.
int CStr::CompareNoCase(const WCHAR* other) const {
    if (!other)
        return -1;
    return CompareNoCase(CStr(other));
}

bool CStr::operator==(const CStr& other) const {
    return Compare(other) == 0;
}
bool CStr::operator!=(const CStr& other) const {
    return Compare(other) != 0;
}
// Null is neither equal nor unequal: this operator and the != below both answer false for it.
bool CStr::operator==(const WCHAR* other) const {
    return other && Compare(CStr(other)) == 0;
}
bool CStr::operator!=(const WCHAR* other) const {
    return other && Compare(CStr(other)) != 0;
}
bool CStr::operator<(const CStr& other) const {
    return Compare(other) < 0;
}
bool CStr::operator>(const CStr& other) const {
    return Compare(other) > 0;
}

CStr& CStr::Empty() {
    m_value.clear();
    return *this;
}

CStr& CStr::MakeLower() {
    m_value = NPlatform::CurrentLocale().ToLower(m_value);
    return *this;
}

CStr& CStr::MakeUpper() {
    m_value = NPlatform::CurrentLocale().ToUpper(m_value);
    return *this;
}

CStr& CStr::Trim() {
    std::size_t begin = 0;
    std::size_t end = m_value.size();
    while (begin < end && IsSpace(m_value[begin]))
        ++begin;
    // The bound is `begin`, not 0, so a string of blanks only ends with both positions equal and
    // becomes empty.
    while (end > begin && IsSpace(m_value[end - 1]))
        --end;
    m_value = m_value.substr(begin, end - begin);
    return *this;
}

void CStr::SetAt(int index, WCHAR ch) {
    if (index >= 0 && index < GetLength())
        m_value[static_cast<std::size_t>(index)] = ch;
}

// An index outside the text is clamped, so a negative one inserts at the front and a large one
// appends. Returns the new length, or -1 for null.
int CStr::Insert(int index, const WCHAR* text) {
    if (!text)
        return -1;
    m_value.insert(Clamp(index, m_value.size()), text);
    return GetLength();
}

int CStr::Insert(int index, WCHAR ch) {
    m_value.insert(Clamp(index, m_value.size()), 1, ch);
    return GetLength();
}

int CStr::Delete(int index, int count) {
    // A negative index deletes from the front, and one past the end deletes nothing; erase itself
    // limits a count that runs past the end.
    const std::size_t at = Clamp(index, m_value.size());
    if (count > 0)
        m_value.erase(at, static_cast<std::size_t>(count));
    return GetLength();
}

// Removes the first match at or after `start` and returns the new length. The answer is 0 when
// nothing was removed, and also when the match was the whole string.
int CStr::Remove(const CStr& text, int start) {
    if (text.IsEmpty())
        return 0;
    const int at = Find(text, start);
    if (at < 0)
        return 0;
    m_value.erase(static_cast<std::size_t>(at), text.m_value.size());
    return GetLength();
}

// Each search restarts at the front, so matches formed by a deletion go too: removing "ab" from
// "aabb" leaves "ab", then nothing. The result is where the first match stood, here 1, or -1
// without one.
int CStr::RemoveAll(const CStr& text) {
    if (text.IsEmpty())
        return -1;
    const std::size_t first = m_value.find(text.m_value);
    if (first == std::u16string::npos)
        return -1;
    // Each deletion shortens the string, so this ends.
    for (std::size_t at = first; at != std::u16string::npos; at = m_value.find(text.m_value))
        m_value.erase(at, text.m_value.size());
    return static_cast<int>(first);
}

// Replaces only in the part from `start` on and returns the count plus that clamped start: "aXbX"
// with "X" to "Y" from 2 becomes "aXbY" and returns 3. The check for a match covers the whole
// string, so one lying only before `start` changes nothing and returns the start. A match
// straddling the start is not seen.
int CStr::Replace(const CStr& oldText, const CStr& newText, int start) {
    if (IsEmpty() || oldText.IsEmpty() || newText.IsEmpty())
        return -1;
    if (m_value.find(oldText.m_value) == std::u16string::npos)
        return -1;
    const std::size_t split = Clamp(start, m_value.size());
    std::u16string rest = m_value.substr(split);
    const int count = ReplaceInPlace(rest, oldText.m_value, newText.m_value);
    m_value = m_value.substr(0, split) + rest;
    return count + static_cast<int>(split);
}

int CStr::Replace(WCHAR oldCh, WCHAR newCh, int start) {
    if (IsEmpty() || m_value.find(oldCh) == std::u16string::npos)
        return -1;
    const std::size_t split = Clamp(start, m_value.size());
    std::u16string rest = m_value.substr(split);
    const int count = ReplaceCharInPlace(rest, oldCh, newCh);
    m_value = m_value.substr(0, split) + rest;
    // Same result rule as the text overload: replacements made plus the clamped start.
    return count + static_cast<int>(split);
}

int CStr::ReplaceAll(const CStr& oldText, const CStr& newText) {
    if (IsEmpty() || oldText.IsEmpty() || newText.IsEmpty())
        return -1;
    // Only this pass is counted in the result. Replacing "ab" by "b" in "aab" gives "ab" here and
    // "b" in the next pass, and the answer is 1.
    const int firstPass = ReplaceInPlace(m_value, oldText.m_value, newText.m_value);
    if (firstPass == 0)
        return -1;
    // Further passes catch occurrences that the replacements joined together. When the new
    // text contains the old one they would never end, so there is only the one pass; in every
    // other case the number of passes is bounded by the length the string started with.
    if (newText.m_value.find(oldText.m_value) != std::u16string::npos)
        return firstPass;
    const std::size_t maxPasses = m_value.size() + 1;
    for (std::size_t pass = 0; pass < maxPasses; ++pass) {
        if (ReplaceInPlace(m_value, oldText.m_value, newText.m_value) == 0)
            break;
    }
    return firstPass;
}

int CStr::ReplaceAll(WCHAR oldCh, WCHAR newCh) {
    if (IsEmpty())
        return -1;
    // One pass leaves no old character behind (or, for equal characters, changes nothing).
    const int count = ReplaceCharInPlace(m_value, oldCh, newCh);
    return count == 0 ? -1 : count;
}

bool CStr::Write(std::ostream& os) const {
    // The count includes the terminator: "Hi" gives 6, which with the 7 bytes before it makes 13.
    // GetStreamSize computes the same total and must change along with this layout.
    const auto bytes = static_cast<std::uint32_t>(m_value.empty() ? 0 : 2 * m_value.size() + 2);
    NStream::Write<std::uint8_t>(os, kMarker);
    NStream::Write<std::uint16_t>(os, 1);
    NStream::Write<std::uint32_t>(os, bytes);
    if (bytes == 0)
        return static_cast<bool>(os);
    for (char16_t ch : m_value)
        NStream::Write<std::uint16_t>(os, ch);
    NStream::Write<std::uint16_t>(os, 0);
    return static_cast<bool>(os);
}

CStr& CStr::Read(std::istream& is) {
    m_value.clear();
    const auto next = is.peek();
    if (next == std::char_traits<char>::eof()) {
        // Peeking at the end sets only eofbit, so failbit is added for callers that test the
        // stream.
        is.setstate(std::ios::failbit);
        return *this;
    }
    if (static_cast<std::uint8_t>(next) == kMarker) {
        // The text is emptied on failure, so neither a partial nor the former value survives.
        if (!ReadCurrentForm(is))
            m_value.clear();
        return *this;
    }
    ReadLegacyForm(is);
    return *this;
}

// The byte count comes from the file: it is checked before anything is allocated, and an odd
// count or a text without its terminator fails the stream instead of being half-read.
bool CStr::ReadCurrentForm(std::istream& is) {
    std::uint8_t marker = 0;
    std::uint16_t version = 0;
    std::uint32_t bytes = 0;
    if (!NStream::Read(is, marker) || !NStream::Read(is, version) || !NStream::Read(is, bytes))
        return false;
    if (bytes == 0)
        return true;
    if (bytes % 2 != 0) {
        is.setstate(std::ios::failbit);
        return false;
    }
    std::string raw;
    if (!NStream::ReadBytes(is, bytes, raw))
        return false;
    // The count is non-zero and even here, so there is at least one unit and `units - 1` cannot
    // wrap.
    const std::size_t units = raw.size() / 2;
    auto unitAt = [&raw](std::size_t i) {
        // The bytes go through uint8_t first: where char is signed, a low byte of 0xE9 would
        // otherwise extend to 0xFFE9.
        return static_cast<char16_t>(static_cast<std::uint8_t>(raw[2 * i]) |
                                     (static_cast<std::uint8_t>(raw[2 * i + 1]) << 8));
    };
    if (unitAt(units - 1) != 0) {
        is.setstate(std::ios::failbit);
        return false;
    }
    m_value.reserve(units - 1);
    for (std::size_t i = 0; i < units - 1; ++i) {
        const char16_t ch = unitAt(i);
        // An embedded NUL ends the text, although all its bytes have already been taken from the
        // stream.
        if (ch == 0)
            break;
        m_value += ch;
    }
    return true;
}

void CStr::ReadLegacyForm(std::istream& is) {
    std::uint32_t tag = 0;
    if (!NStream::Read(is, tag) || tag != kLegacyTag)
        return;
    std::uint32_t length = 0;
    if (!NStream::Read(is, length))
        return;
    // The stored length leaves out the terminator, so a length of 3 reads 4 bytes. The limit keeps
    // length + 1 within an int.
    if (length >= static_cast<std::uint32_t>(INT_MAX)) {
        is.setstate(std::ios::failbit);
        return;
    }
    ReadNarrow(is, static_cast<int>(length) + 1);
}

CStr& CStr::ReadNarrow(std::istream& is, int bytes) {
    m_value.clear();
    if (bytes <= 0)
        return *this;
    std::string raw;
    if (!NStream::ReadBytes(is, static_cast<std::uint64_t>(bytes), raw))
        return *this;
    // All the bytes are consumed even if a NUL comes early, which leaves the stream at the next
    // field. Without a NUL the whole block is the text.
    const std::size_t end = raw.find('\0');
    m_value = NPlatform::Cp1252ToUtf16(std::string_view(raw).substr(0, end));
    return *this;
}

std::wstring CStr::ToWide() const {
    return NPlatform::Utf16ToWide(m_value);
}

std::wostream& operator<<(std::wostream& os, const CStr& text) {
    return os << text.ToWide();
}

std::ostream& operator<<(std::ostream& os, const CStr& text) {
    return os << text.GetNarrow();
}

// An identifier without a resource gives an empty format, and so an empty message.
boost::wformat FormatFromResource(UINT resourceId) {
    return FormatFromString(CStr(resourceId));
}

boost::wformat FormatFromText(const WCHAR* text) {
    return MakeFormat(text ? CStr(text).ToWide() : std::wstring());
}

boost::wformat FormatFromString(const CStr& text) {
    return MakeFormat(text.ToWide());
}

// Only the low eight bits of each flag are kept, so 256 is stored as 0.
CFlaggedText::CFlaggedText(const CStr& text, int flag0, int flag1, int flag2, int flag3)
    : m_text(text), m_flags{static_cast<BYTE>(flag0), static_cast<BYTE>(flag1), static_cast<BYTE>(flag2),
                            static_cast<BYTE>(flag3)} {}

// Flag 0 counts here but is no mark, which is what separates the two list queries below.
bool CFlaggedText::HasAnyFlag() const {
    return m_flags[0] || HasMark();
}

bool CFlaggedText::HasMark() const {
    return m_flags[1] || m_flags[2] || m_flags[3];
}

// True for an empty list. A text with only flag 0 set passes here and still makes AnyTextFlagged
// true.
bool CFlaggedTextList::AllTextsUnmarked() const {
    for (const auto& item : m_items)
        if (item.HasMark())
            return false;
    return true;
}

bool CFlaggedTextList::AnyTextFlagged() const {
    for (const auto& item : m_items)
        if (item.HasAnyFlag())
            return true;
    return false;
}

// The format must contain exactly one conversion and it must take a double, since the arguments
// pass through C varargs unchecked; the overload below needs two.
CStr FormatPrintf(const char* format, double value) {
    return FormatPrintfOf(format, value);
}

CStr FormatPrintf(const char* format, double first, double second) {
    return FormatPrintfOf(format, first, second);
}
