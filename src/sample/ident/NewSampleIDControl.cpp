// How new samples are numbered and named: the running sequence number, its digit mask and the ID
// template, kept in every sample and method document.

#include "sample/ident/NewSampleIDControl.h"

#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/Hub.h"
#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "sample/measured/MeasuredStrings.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

const WCHAR* const kDefaultMask = u"~~~-~~~";
constexpr WCHAR kDigitMark = u'~';
const WCHAR* const kNumberMark = u"$";
constexpr int kMinimumDigits = 3;
constexpr WORD kSampleFileType = 625;
// Older records: the mask and three texts in fixed narrow fields.
constexpr int kLegacyMaskBytes = 9;
constexpr int kLegacySkippedBytes[] = {51, 41, 41};
constexpr int kSkippedTextsOfVersion2 = 3;

int CountDigitMarks(const CStr& mask) {
    int count = 0;
    for (char16_t c : mask.Value())
        count += c == kDigitMark ? 1 : 0;
    return count;
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

NewSampleIDControl::NewSampleIDControl(CCoordSubset* parent) : CCoordSubset(parent) {
    SetDefaults();
    Bind();
}

NewSampleIDControl::NewSampleIDControl(Hub* hub) : CCoordSubset(hub) {
    SetDefaults();
}

NewSampleIDControl::NewSampleIDControl(Hub* hub, const NewSampleIDControl& other) : CCoordSubset(hub) {
    SetDefaults();
    *this = other;
}

NewSampleIDControl& NewSampleIDControl::operator=(const NewSampleIDControl& other) {
    if (this == &other)
        return *this;
    m_sequence = other.m_sequence;
    m_mask = other.m_mask;
    m_idTemplate = other.m_idTemplate;
    m_sequenceOption = other.m_sequenceOption;
    m_nameOption = other.m_nameOption;
    m_folder = other.m_folder;
    return *this;
}

void NewSampleIDControl::SetDefaults() {
    m_sequence = 0;
    m_mask = CStr(kDefaultMask);
    m_idTemplate = CStr(kNumberMark);
    m_sequenceOption = 0;
    m_nameOption = 0;
    ResetFolder();
}

// Without a file subsystem the folder is left empty.
void NewSampleIDControl::ResetFolder() {
    CFileSubsystem* files = GetFileSubsystem();
    m_folder = files ? files->GetFileSelectorFolder(kSampleFileType) : CStr();
}

// The fixed 9 bytes are the version (1), the sequence (4) and the two options (2 each). A field
// added to WriteBody must be counted here too.
std::size_t NewSampleIDControl::GetSize() const {
    return 9 + m_mask.GetStreamSize() + m_idTemplate.GetStreamSize() + m_folder.GetStreamSize();
}

int NewSampleIDControl::OnQuery(const CHubKey& /*key*/, CBaseRequest& /*request*/) {
    return HUB_NO_OBJECTION;
}

// Read overwrites the sequence, and sets it to 0 on failure, so the number is put back whatever
// the outcome.
bool NewSampleIDControl::ReadFromFile(const CFileSpec& spec, int mode) {
    const DWORD sequence = m_sequence;
    const bool read = CCoordSubset::ReadFromFile(spec, mode);
    m_sequence = sequence;
    return read;
}

WORD NewSampleIDControl::Read(std::istream& is) {
    m_readVersion = 0;
    // A version above the current one is refused before its body is read. Any failure ends in the
    // defaults, so half-read settings never stay in the control.
    if (!NStream::Read(is, m_readVersion) || m_readVersion > GetVersion() || ReadBody(is) == 0 || !is) {
        SetDefaults();
        return 0;
    }
    return 1;
}

WORD NewSampleIDControl::ReadBody(std::istream& is) {
    const BYTE version = m_readVersion;
    if (!NStream::Read(is, m_sequence))
        return 0;
    // The layout depends on the version. Before version 2 the mask fills 9 narrow bytes, and the
    // three unused fields after it are read only to move the stream on by 51 + 41 + 41 = 133
    // bytes.
    if (version >= 2) {
        m_mask.Read(is);
    } else {
        m_mask.ReadNarrow(is, kLegacyMaskBytes);
        CStr skipped;
        for (int bytes : kLegacySkippedBytes)
            skipped.ReadNarrow(is, bytes);
    }
    // Only version 2 has these texts; in version 3 the record ends after the mask.
    if (version == 2) {
        CStr skipped;
        for (int i = 0; i < kSkippedTextsOfVersion2; ++i)
            skipped.Read(is);
    }
    // The template, options and folder are stored from version 4 on, so older records get the
    // default values here.
    if (version < 4) {
        m_idTemplate = CStr(kNumberMark);
        m_sequenceOption = 0;
        m_nameOption = 0;
        ResetFolder();
        return is ? 1 : 0;
    }
    m_idTemplate.Read(is);
    NStream::Read(is, m_sequenceOption);
    NStream::Read(is, m_nameOption);
    m_folder.Read(is);
    return is ? 1 : 0;
}

// The order must match the version 4 path of ReadBody. A change of layout needs a higher
// GetVersion and a new branch there.
WORD NewSampleIDControl::WriteBody(std::ostream& os) {
    NStream::Write(os, m_sequence);
    m_mask.Write(os);
    m_idTemplate.Write(os);
    NStream::Write(os, m_sequenceOption);
    NStream::Write(os, m_nameOption);
    m_folder.Write(os);
    return os ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Numbers and IDs

CStr NewSampleIDControl::FormatSequence() const {
    // Zero-padded to the whole mask's length, so that every "~" finds a digit.
    std::string digits = std::to_string(m_sequence);
    const std::size_t width = static_cast<std::size_t>(m_mask.GetLength());
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    // The marks are filled from the right and other characters stay. With mask "~~~-~~~", 42 is
    // padded to "0000042" and written "000-042". Digits left over at the front are dropped:
    // 1234567 gives "234-567".
    std::u16string written = m_mask.Value();
    std::size_t next = digits.size();
    for (std::size_t i = written.size(); i-- > 0;) {
        if (written[i] != kDigitMark)
            continue;
        written[i] = next > 0 ? static_cast<char16_t>(digits[--next]) : u'0';
    }
    return CStr(written);
}

void NewSampleIDControl::IncrementSequence() {
    ++m_sequence;
    // The limit is 10 to the power of the number of marks. Six marks give 1000000, so stepping on
    // from 999999 posts the message and restarts at 0. The loop stops once the limit exceeds 32
    // bits, which keeps the product within 64 bits however long the mask is.
    std::uint64_t limit = 1;
    for (int i = CountDigitMarks(m_mask); i > 0 && limit <= 0xFFFFFFFFull; --i)
        limit *= 10;
    if (m_sequence / limit != 0) {
        PostUserMessageId(kIdsSequenceOverflow);
        m_sequence = 0;
    }
}

// Empty text falls back on the stored template. Text without "$" gets the number appended after a
// space: with the default mask and number 42, "Silica" becomes "Silica 000-042" and "A$" becomes
// "A000-042".
CStr NewSampleIDControl::BuildSampleID(const CStr& text) const {
    CStr id = text.IsEmpty() ? m_idTemplate : text;
    if (id.Find(kNumberMark) < 0)
        id += CStr(u" $");
    id.ReplaceAll(CStr(kNumberMark), FormatSequence());
    return id;
}

// Without advance this only previews the ID, so repeated calls give the same result. With it the
// number moves on first, and the ID carries the new number.
CStr NewSampleIDControl::NextSampleID(bool advance, const CStr& text) {
    if (advance)
        IncrementSequence();
    return BuildSampleID(text);
}

DWORD NewSampleIDControl::SelectSequence(const CFileSpec& spec, DWORD number) {
    if (GetParent() != nullptr && spec == GetFileSpec()) {
        m_sequence = number;
        return m_sequence;
    }
    // An existing entry is not replaced by emplace: once 5 was given for a path, a later call with
    // 9 still selects 5.
    const auto [entry, added] = m_sequenceMap.emplace(spec.GetPath().Value(), number);
    m_sequence = entry->second;
    return m_sequence;
}

bool NewSampleIDControl::HasSequenceFor(const CFileSpec& spec) const {
    return m_sequenceMap.count(spec.GetPath().Value()) != 0;
}

// Digits count wherever they stand, so "1-2-3" passes and "12-A" does not.
int NewSampleIDControl::CheckSequenceText(const CStr& text) {
    int digits = 0;
    for (char16_t c : text.Value())
        digits += IsDigit(c) ? 1 : 0;
    return digits >= kMinimumDigits ? kSampleIDOk : kSequenceTooFewDigits;
}

bool NewSampleIDControl::CommitSequenceText(const CStr& text) {
    if (CheckSequenceText(text) != kSampleIDOk)
        return false;
    std::u16string mask;
    std::uint64_t value = 0;
    // Each digit adds to the number and leaves a mark, and other characters go into the mask
    // unchanged: "12A-005" gives the mask "~~A-~~~" and the number 12005.
    for (char16_t c : text.Value()) {
        if (!IsDigit(c)) {
            mask += c;
            continue;
        }
        mask += kDigitMark;
        // More digits than a 32-bit number holds keep the largest number it can.
        value = std::min<std::uint64_t>(value * 10 + static_cast<unsigned>(c - u'0'), 0xFFFFFFFFull);
    }
    // The control's own file: the typed number is taken as it stands.
    m_sequence = static_cast<DWORD>(value);
    m_mask = CStr(mask);
    // Must follow both assignments, since the shown text is built from the number and the mask.
    RefreshDisplayText();
    return true;
}

int NewSampleIDControl::CheckTemplateText(const CStr& text) {
    return text.Find(kNumberMark) >= 0 ? kSampleIDOk : kTemplateWithoutMark;
}
