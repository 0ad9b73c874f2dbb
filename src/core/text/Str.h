#pragma once
// The program's one text type: UTF-16 text with an 8-bit (UTF-8) copy made on demand, a
// compact stream form used by every data object, and construction from string resources.
#include "platform/runtime/WinTypes.h"

#include <boost/format/format_fwd.hpp>
#include <iosfwd>
#include <list>
#include <string>
#include <string_view>

class CStr {
public:
    CStr() = default;
    CStr(const WCHAR* text);
    explicit CStr(std::u16string text) : m_value(std::move(text)) {}
    CStr(const CStr&) = default;
    CStr(CStr&&) noexcept = default;
    // The string resource with that identifier; empty when the table has none.
    explicit CStr(UINT resourceId);
    explicit CStr(const boost::wformat& format);
    CStr(const CStr& a, const CStr& b);
    // A null text gives an empty result, not the other operand.
    CStr(const CStr& a, const WCHAR* b);
    CStr(const WCHAR* a, const CStr& b);
    virtual ~CStr() = default;

    CStr& operator=(const CStr&) = default;
    CStr& operator=(CStr&&) noexcept = default;
    CStr& operator=(const WCHAR* text);
    // Narrow text is UTF-8.
    CStr& operator=(const char* text);
    CStr& operator=(const std::string& text);
    CStr& Assign(const char* text, int bytes);
    // Keeps the former value when formatting throws.
    CStr& operator=(const boost::wformat& format);

    CStr& operator+=(const CStr& text);
    CStr& operator+=(WCHAR ch);
    CStr& operator+=(const boost::wformat& format);
    CStr& Append(const WCHAR* first, const WCHAR* last);
    CStr& Append(const WCHAR* text, int count);
    CStr& Append(WCHAR ch, int count);
    CStr& AppendWithSeparator(const CStr& text, const CStr& separator);
    void Preallocate(int length) { m_value.reserve(length > 0 ? static_cast<std::size_t>(length) : 0); }

    int GetLength() const { return static_cast<int>(m_value.size()); }
    bool IsEmpty() const { return m_value.empty(); }
    int GetAllocLength() const { return static_cast<int>(m_value.capacity()); }
    WCHAR GetAt(int index) const;
    // Valid until the next GetNarrow or the end of the string.
    const char* GetNarrow() const;
    int CopyTo(WCHAR* buffer, int count) const;
    CStr Left(int count) const;
    CStr Right(int count) const;
    CStr Mid(int start, int count) const;
    int Find(const CStr& text, int start = 0) const;
    int Find(const WCHAR* text, int start = 0) const;
    int Find(WCHAR ch, int start = 0) const;
    int FindLast(const WCHAR* text, int start = 0) const;
    int FindLast(const CStr& text, int start = 0) const;
    int ReverseFind(WCHAR ch, int start = 0) const;

    // Collation of the current locale.
    int Compare(const CStr& other) const;
    int CompareNoCase(const CStr& other) const;
    int CompareNoCase(const WCHAR* other) const;
    bool operator==(const CStr& other) const;
    bool operator!=(const CStr& other) const;
    bool operator==(const WCHAR* other) const;
    bool operator!=(const WCHAR* other) const;
    bool operator<(const CStr& other) const;
    bool operator>(const CStr& other) const;

    CStr& Empty();
    CStr& MakeLower();
    CStr& MakeUpper();
    CStr& Trim();
    void SetAt(int index, WCHAR ch);
    int Insert(int index, const WCHAR* text);
    int Insert(int index, WCHAR ch);
    int Delete(int index, int count = 1);
    int Remove(const CStr& text, int start = 0);
    int RemoveAll(const CStr& text);
    int Replace(const CStr& oldText, const CStr& newText, int start = 0);
    int Replace(WCHAR oldCh, WCHAR newCh, int start = 0);
    int ReplaceAll(const CStr& oldText, const CStr& newText);
    int ReplaceAll(WCHAR oldCh, WCHAR newCh);

    // Stream form: E0, u16 1, u32 byte count (terminator included, 0 when empty), UTF-16LE.
    bool Write(std::ostream& os) const;
    CStr& Read(std::istream& is);
    // Exactly n bytes of Windows-1252 text, taken up to the first NUL.
    CStr& ReadNarrow(std::istream& is, int bytes);
    std::size_t GetStreamSize() const { return m_value.empty() ? 7 : 2 * m_value.size() + 9; }

    const std::u16string& Value() const { return m_value; }
    const WCHAR* c_str() const { return m_value.c_str(); }
    std::wstring ToWide() const;

private:
    bool ReadCurrentForm(std::istream& is);
    void ReadLegacyForm(std::istream& is);

    std::u16string m_value;
    mutable std::string m_narrow;
};

std::wostream& operator<<(std::wostream& os, const CStr& text);
std::ostream& operator<<(std::ostream& os, const CStr& text);

// Message formats with numbered placeholders (%1%, %2%, ...) whose argument checks are off:
// too few arguments leave the rest empty, surplus ones are ignored, nothing throws. Callers
// that feed arguments include <boost/format.hpp>.
boost::wformat FormatFromResource(UINT resourceId);
boost::wformat FormatFromText(const WCHAR* text);
boost::wformat FormatFromString(const CStr& text);

// Printf-style text of one number, or of two; sized by a first pass, so that a width or precision
// taken from stored settings cannot overrun a buffer. Empty when the format yields nothing.
CStr FormatPrintf(const char* format, double value);
CStr FormatPrintf(const char* format, double first, double second);

struct CStrPair {
    CStrPair(const CStr& a, const CStr& b) : first(a), second(b) {}
    CStr first;
    CStr second;
};

class CFlaggedText {
public:
    CFlaggedText(const CStr& text, int flag0, int flag1, int flag2, int flag3);
    bool HasAnyFlag() const;
    // A mark is any of flags 1 to 3.
    bool HasMark() const;
    const CStr& GetText() const { return m_text; }
    BYTE GetFlag(int index) const { return index >= 0 && index < 4 ? m_flags[index] : 0; }

private:
    CStr m_text;
    BYTE m_flags[4];
};

// A text with no flag; the verdict of something that judges nothing.
inline CFlaggedText MakeEmptyFlaggedText() {
    return CFlaggedText(CStr(), 0, 0, 0, 0);
}
// The text with only flag 3 (not evaluated) set.
inline CFlaggedText MakeNotEvaluatedVerdict(const CStr& text) {
    return CFlaggedText(text, 0, 0, 0, 1);
}

class CFlaggedTextList {
public:
    explicit CFlaggedTextList(const CStr& title) : m_title(title) {}
    void Add(const CFlaggedText& item) { m_items.push_back(item); }
    const std::list<CFlaggedText>& GetItems() const { return m_items; }
    const CStr& GetTitle() const { return m_title; }
    bool AllTextsUnmarked() const;
    bool AnyTextFlagged() const;

private:
    CStr m_title;
    std::list<CFlaggedText> m_items;
};
