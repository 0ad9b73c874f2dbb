/*
 * Holds the descriptive data of a sample, reads and writes it as a versioned record, and puts it
 * into the report. Reading starts from the defaults and then takes one of two layouts, chosen by
 * the record's version; writing produces only the newest layout. Texts and captions are numbered
 * from 1 in the public methods but stored from 0, and numbers out of range are answered with an
 * empty or neutral value. The report methods each add rows to one table, which AppendReportText
 * puts in order.
 */
#include "sample/info/SampleInformationBase.h"

#include "core/data/ByteStream.h"
#include "core/storage/FileSpec.h"
#include "core/storage/SubsetFile.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "sample/base/VersionedRead.h"
#include "sample/conditions/ReportValueLine.h"
#include "sample/info/SampleInfoStrings.h"

namespace {

constexpr BYTE kNewest = 18;
// From this version on, texts are stored in the string class's own stream form; before it, mostly
// as narrow text of fixed byte counts.
constexpr BYTE kFirstStringForm = 15;
constexpr double kLegacyDensityMin = 0.001;
constexpr double kLegacyDensityMax = 500.0;

bool ReadNarrow(std::istream& is, CStr& text, int bytes) {
    text.ReadNarrow(is, bytes);
    return static_cast<bool>(is);
}

bool ReadText(std::istream& is, CStr& text) {
    text.Read(is);
    return static_cast<bool>(is);
}

int LetterPosition(WCHAR ch) {
    if (ch >= u'A' && ch <= u'Z')
        return ch - u'A';
    if (ch >= u'a' && ch <= u'z')
        return ch - u'a';
    return -1;
}

} // namespace

CSampleInformationBase::CSampleInformationBase(CCoordSubset* parent) : CCoordSubset(parent) {
    SetDefaults();
}

CSampleInformationBase::CSampleInformationBase(Hub* hub) : CCoordSubset(hub) {
    SetDefaults();
}

// Texts 2 and 3 start visible and text 4 hidden. The "$" in text 1 is the mark that
// ReplaceIdPlaceholder later exchanges for a value.
void CSampleInformationBase::SetDefaults() {
    m_spareWord = 0;
    m_collectedDataType = COLLECTED_DATA_MEASURED;
    m_hide = {0, 0, 1};
    m_identText = {CStr(u"$"), CStr(), CStr(), CStr()};
    m_caption = {CStr(kIdsIdentCaption1), CStr(kIdsIdentCaption2), CStr(kIdsIdentCaption3),
                 CStr(kIdsIdentCaption4)};
    m_notes.Empty();
    m_shortCode.Empty();
    m_methodText = CStr(kIdsDefaultMethod);
    for (CStr& text : m_indexedTexts)
        text.Empty();
    for (CStr& text : m_extraTexts)
        text.Empty();
    m_infoDate.Clear();
    m_masses.SetDefaults();
}

// Has to agree with what is written: a fixed-size item added to WriteBody must be added to the
// constant part, a new text to the sums.
std::size_t CSampleInformationBase::GetSize() const {
    std::size_t size = 11 + 18 + CSampleMass::kStreamSize;
    for (const CStr& text : m_identText)
        size += text.GetStreamSize();
    for (const CStr& text : m_caption)
        size += text.GetStreamSize();
    size += m_notes.GetStreamSize() + m_shortCode.GetStreamSize() + m_methodText.GetStreamSize();
    for (const CStr& text : m_indexedTexts)
        size += text.GetStreamSize();
    for (const CStr& text : m_extraTexts)
        size += text.GetStreamSize();
    return size;
}

WORD CSampleInformationBase::Read(std::istream& is) {
    return NSamplePart::ReadVersioned(
        is, m_readVersion, kNewest, [this] { SetDefaults(); }, [this, &is] { return ReadBody(is); });
}

WORD CSampleInformationBase::ReadBody(std::istream& is) {
    // Items that an older record lacks keep these defaults unless the layout's reader clears them.
    SetDefaults();
    const BYTE version = m_readVersion;
    // Before version 18 the sample mass stands alone at the front of the record; from 18 on it is
    // part of the block that m_masses reads.
    if (version < kNewest) {
        double mass = 0;
        if (!NStream::Read(is, mass))
            return 0;
        m_masses.sampleMass.SetValue(mass);
    }
    if (!NStream::Read(is, m_collectedDataType))
        return 0;
    const bool good =
        version >= kFirstStringForm ? ReadCurrentForm(is, version) : ReadNarrowForm(is, version);
    return good && is ? 1 : 0;
}

// The order must match WriteBody. Single reads are not checked, because a failed stream stays
// failed and the last line reports it.
bool CSampleInformationBase::ReadCurrentForm(std::istream& is, BYTE version) {
    for (CStr& text : m_identText)
        ReadText(is, text);
    for (WORD& flag : m_hide)
        NStream::Read(is, flag);
    for (CStr& text : m_caption)
        ReadText(is, text);
    ReadText(is, m_notes);
    // Versions 15 to 17 hold only the density at this place; their mass was already read in
    // ReadBody.
    if (version < kNewest) {
        double density = 0;
        NStream::Read(is, density);
        m_masses.density.SetValue(density);
    } else if (m_masses.Read(is) == 0) {
        return false;
    }
    NStream::Read(is, m_spareWord);
    ReadIndexedTexts(is);
    for (CStr& text : m_extraTexts)
        ReadText(is, text);
    m_infoDate.Read(is);
    ReadText(is, m_shortCode);
    // Versions 15 and 16 hold no method text. It is emptied here instead of keeping the default,
    // so the report leaves out the method row.
    if (version >= 17)
        ReadText(is, m_methodText);
    else
        m_methodText.Empty();
    return static_cast<bool>(is);
}

// Each version threshold adds items behind the earlier ones, so the blocks must stay in this
// order. A version 9 record, for example, ends after the indexed texts, while a version 12 record
// goes on to the fourth text.
bool CSampleInformationBase::ReadNarrowForm(std::istream& is, BYTE version) {
    if (version >= 2) {
        ReadNarrow(is, m_identText[0], 51);
        ReadNarrow(is, m_identText[1], 41);
        ReadNarrow(is, m_identText[2], 41);
        NStream::Read(is, m_hide[0]);
        NStream::Read(is, m_hide[1]);
        for (int i = 0; i < 3; ++i)
            ReadNarrow(is, m_caption[i], 21);
        // Versions 2 and 3 have no notes, version 4 has 255 bytes and later ones 512. A wrong
        // length would shift everything read after it.
        if (version == 4)
            ReadNarrow(is, m_notes, 255);
        else if (version >= 5)
            ReadNarrow(is, m_notes, 512);
    } else {
        for (int i = 0; i < 3; ++i)
            ReadNarrow(is, m_identText[i], 40);
        NStream::Read(is, m_hide[0]);
        NStream::Read(is, m_hide[1]);
        for (int i = 0; i < 3; ++i)
            ReadNarrow(is, m_caption[i], 40);
    }
    // Older forms have no fourth text: it stays hidden and empty.
    m_identText[3].Empty();
    // SetDefaults gave the fourth caption a text, so it has to be cleared. Versions from 12 on
    // fill both again below.
    m_caption[3].Empty();
    if (version >= 6) {
        double density = 0;
        NStream::Read(is, density);
        // A density outside 0.001 to 500, such as 0, is dropped and the default stays. The bytes
        // are consumed either way.
        if (density >= kLegacyDensityMin && density <= kLegacyDensityMax)
            m_masses.density.SetValue(density);
        NStream::Read(is, m_spareWord);
    }
    if (version >= 9)
        ReadIndexedTexts(is);
    if (version >= 10) {
        ReadText(is, m_extraTexts[0]);
        ReadText(is, m_extraTexts[1]);
    }
    if (version >= 11) {
        ReadText(is, m_extraTexts[2]);
        ReadText(is, m_extraTexts[3]);
        m_infoDate.Read(is);
    }
    if (version >= 12) {
        // Replaces the default hidden state of text 4 with the stored one.
        NStream::Read(is, m_hide[2]);
        ReadNarrow(is, m_identText[3], 41);
        ReadNarrow(is, m_caption[3], 21);
    }
    if (version >= 14)
        ReadNarrow(is, m_shortCode, 3);
    // A record older than the method text has none: the default stays.
    return static_cast<bool>(is);
}

void CSampleInformationBase::ReadIndexedTexts(std::istream& is) {
    // Stops at the first failure; the remaining texts keep their defaults and the caller sees the
    // failed stream.
    for (CStr& text : m_indexedTexts) {
        if (!ReadText(is, text))
            return;
    }
}

// Writes the layout that ReadCurrentForm expects for version 18. Changing the order or adding an
// item needs a new version number and a matching branch there, or existing records become
// unreadable.
WORD CSampleInformationBase::WriteBody(std::ostream& os) {
    NStream::Write(os, m_collectedDataType);
    for (const CStr& text : m_identText)
        text.Write(os);
    for (WORD flag : m_hide)
        NStream::Write(os, flag);
    for (const CStr& text : m_caption)
        text.Write(os);
    m_notes.Write(os);
    m_masses.Write(os);
    NStream::Write(os, m_spareWord);
    for (const CStr& text : m_indexedTexts)
        text.Write(os);
    for (const CStr& text : m_extraTexts)
        text.Write(os);
    m_infoDate.Write(os);
    m_shortCode.Write(os);
    m_methodText.Write(os);
    return os ? 1 : 0;
}

CStr CSampleInformationBase::GetIdentText(int n) const {
    return n >= 1 && n <= 4 ? m_identText[n - 1] : CStr();
}

CStr CSampleInformationBase::GetCaption(int n) const {
    return n >= 1 && n <= 4 ? m_caption[n - 1] : CStr();
}

void CSampleInformationBase::SetCaption(int n, const CStr& caption) {
    if (n >= 1 && n <= 4)
        m_caption[n - 1] = caption;
}

// Takes texts 1 to 3; any other number, 4 included, changes nothing.
void CSampleInformationBase::SetIdentText(int n, const CStr& text) {
    if (n >= 1 && n <= 3)
        m_identText[n - 1] = text;
}

// Text 1 can't be hidden, and a number outside 1 to 4 counts as hidden. The flags start at text 2,
// hence the offset of 2.
bool CSampleInformationBase::IsTextHidden(int n) const {
    if (n == 1)
        return false;
    if (n >= 2 && n <= 4)
        return m_hide[n - 2] != 0;
    return true;
}

// Text 1 has no stored flag and gives 1 here, although IsTextHidden reports it as visible. Use
// IsTextHidden to decide about showing a text.
WORD CSampleInformationBase::GetHideFlag(int n) const {
    return n >= 2 && n <= 4 ? m_hide[n - 2] : 1;
}

void CSampleInformationBase::SetHideFlag(int n, WORD flag) {
    if (n >= 2 && n <= 4)
        m_hide[n - 2] = flag;
}

// Replaces every "$" in the text. Afterwards the mark is gone, so a second call has no effect
// unless the value itself contained one.
void CSampleInformationBase::ReplaceIdPlaceholder(int n, const CStr& value) {
    if (n >= 1 && n <= 3)
        m_identText[n - 1].ReplaceAll(CStr(u"$"), value);
}

// Turns the last two letters of an eight-character name into a number, ignoring case: AA gives 1,
// AB 2, BA 27 and ZZ 676. If only the seventh character is a letter, the result is 26 times its
// position, so B5 gives 26. A5 gives 0, the same as a name of another length or without a letter
// there.
int CSampleInformationBase::NameSuffixIndex(const CStr& name) {
    if (name.GetLength() != 8)
        return 0;
    const int first = LetterPosition(name.GetAt(6));
    if (first < 0)
        return 0;
    const int base = 26 * first;
    const int second = LetterPosition(name.GetAt(7));
    return second < 0 ? base : base + second + 1;
}

int CSampleInformationBase::GetNameSuffixIndex() const {
    return NameSuffixIndex(GetFileSpec().GetName());
}

void CSampleInformationBase::SetIndexedText(const CStr& text, int index) {
    // Index 0 stands for the first text, here and in GetIndexedText.
    if (index == 0)
        index = 1;
    if (index < 1 || index > kIndexedTextCount)
        return;
    m_indexedTexts[index - 1] = text;
}

const CStr& CSampleInformationBase::GetIndexedText(int index) const {
    // Static, so the returned reference stays valid when the index is out of range.
    static const CStr empty;
    if (index == 0)
        index = 1;
    return index >= 1 && index <= kIndexedTextCount ? m_indexedTexts[index - 1] : empty;
}

const CStr& CSampleInformationBase::GetExtraText(int n) const {
    static const CStr empty;
    return n >= 1 && n <= kExtraTextCount ? m_extraTexts[n - 1] : empty;
}

void CSampleInformationBase::SetExtraText(int n, const CStr& text) {
    if (n >= 1 && n <= kExtraTextCount)
        m_extraTexts[n - 1] = text;
}

void CSampleInformationBase::AddMethodAndTextRows(CSummaryTableBuilder& table) const {
    if (!m_methodText.IsEmpty())
        table.AddRowId(kIdsMethodLabel, m_methodText);
    // Hidden texts are skipped, but a visible one gets its row even when it is empty.
    for (int n = 1; n <= 4; ++n) {
        if (!IsTextHidden(n))
            table.AddRow(GetCaption(n), GetIdentText(n));
    }
}

void CSampleInformationBase::AddDataTypeRow(CSummaryTableBuilder& table) const {
    table.AddRowIds(kIdsDataTypeLabel,
                    m_collectedDataType == COLLECTED_DATA_ENTERED ? kIdsDataEntered : kIdsDataCollected);
}

void CSampleInformationBase::AddFileRows(CSummaryTableBuilder& table) const {
    // Information that belongs to no file still gets a program row, with an empty value; the
    // registered row appears only when it has text.
    const CSubsetFile* file = GetSubsetFile();
    const CStr program = file != nullptr ? file->GetAttribute(0) : CStr();
    const CStr registered = file != nullptr ? file->GetAttribute(8) : CStr();
    table.AddRowId(kIdsProgramLabel, program);
    if (!registered.IsEmpty())
        table.AddRowId(kIdsRegisteredLabel, registered);
}

// The order of the calls is the order of the rows in the report.
CReportDataItemBase* CSampleInformationBase::AppendReportText(CReportTypeData* reportType,
                                                              CReportModel* model,
                                                              CReportDataItemBase* previous) const {
    CSummaryTableBuilder table(reportType, previous, CStr(), 75, 775, model);
    AddMethodAndTextRows(table);
    const bool fromTare = m_masses.massType == CSampleMass::MASS_FROM_TARE_AND_GROSS;
    table.AddRowIds(kIdsMassEntryLabel, fromTare ? kIdsMassFromTareAndGross : kIdsMassEntered);
    // Tare and gross are listed only when the sample mass was derived from them; the sample mass
    // and density follow in both cases.
    if (fromTare) {
        AddReportValueLine(table, CStr(kIdsTareMassLabel), m_masses.tareMass);
        AddReportValueLine(table, CStr(kIdsGrossMassLabel), m_masses.grossMass);
    }
    AddReportValueLine(table, CStr(kIdsSampleMassLabel), m_masses.sampleMass);
    AddReportValueLine(table, CStr(kIdsSampleDensityLabel), m_masses.density);
    AddDataTypeRow(table);
    AddFileRows(table);
    table.AddRowId(kIdsNotesLabel, m_notes);
    return table.GetTable();
}
