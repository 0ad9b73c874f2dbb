#pragma once
// What identifies a sample to the operator: four identification texts with their captions, the
// method it was made from, notes, texts indexed by the file name's last two letters, and the masses.
// It reads every stored form since the first and always writes the newest.
#include "core/runtime/DateTime.h"
#include "core/storage/CoordSubset.h"
#include "sample/base/SampleReportRecord.h"
#include "sample/info/SampleMass.h"

#include <array>

class CReportDataItemBase;
class CReportModel;
class CReportTypeData;
class CSummaryTableBuilder;

enum CollectedDataType : WORD {
    COLLECTED_DATA_MEASURED = 0,
    COLLECTED_DATA_ENTERED = 1,
};

class CSampleInformationBase : public CCoordSubset {
public:
    static constexpr int kIndexedTextCount = 676;
    static constexpr int kExtraTextCount = 4;

    explicit CSampleInformationBase(CCoordSubset* parent);
    // Unbound, without a file.
    explicit CSampleInformationBase(Hub* hub);

    CStr GetText() const override { return m_identText[0]; }
    void SetText(const CStr& text) override { m_identText[0] = text; }

    void Clear() override { SetDefaults(); }
    virtual void SetDefaults();
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return 18; }
    // Every version from 0 to the newest; anything newer or a damaged stream resets the object.
    WORD Read(std::istream& is) override;

    // n 1-4; any other n gives an empty text.
    CStr GetIdentText(int n) const;
    CStr GetCaption(int n) const;
    // n 1-3; identification text 4 has no setter.
    void SetIdentText(int n, const CStr& text);
    // The stored text n (1-4, others give text 1) for an editor field to commit into.
    CStr& EditIdentText(int n) { return m_identText[n >= 1 && n <= 4 ? n - 1 : 0]; }
    // The same for the editor fields of captions (1-4), hide flags (2-4, others give 2), notes, the
    // method text and the kind of data.
    CStr& EditCaption(int n) { return m_caption[n >= 1 && n <= 4 ? n - 1 : 0]; }
    WORD& EditHideFlag(int n) { return m_hide[n >= 2 && n <= 4 ? n - 2 : 0]; }
    CStr& EditNotes() { return m_notes; }
    CStr& EditMethodText() { return m_methodText; }
    WORD& EditCollectedDataType() { return m_collectedDataType; }
    // Text 1 is always used; 2-4 by their hide flags; any other n counts as hidden.
    bool IsTextHidden(int n) const;
    // Replaces every "$" in identification text n (1-3) with the value.
    void ReplaceIdPlaceholder(int n, const CStr& value);

    // 1-676 for a name of exactly eight characters whose seventh is a letter: AA gives 1, AZ 26, BA 27,
    // ZZ 676, either case; 0 for any other name or without a file.
    int GetNameSuffixIndex() const;
    static int NameSuffixIndex(const CStr& name);
    // Index 0 counts as 1; one outside 1-676 is ignored.
    void SetIndexedText(const CStr& text, int index);
    const CStr& GetIndexedText(int index) const;

    WORD GetCollectedDataType() const { return m_collectedDataType; }
    void SetCollectedDataType(WORD type) { m_collectedDataType = type; }
    const CStr& GetMethodText() const { return m_methodText; }
    void SetMethodText(const CStr& text) { m_methodText = text; }
    const CStr& GetNotes() const { return m_notes; }
    void SetNotes(const CStr& notes) { m_notes = notes; }
    const CStr& GetShortCode() const { return m_shortCode; }
    const CStr& GetExtraText(int n) const;
    void SetExtraText(int n, const CStr& text);
    const CDateTime& GetInfoDate() const { return m_infoDate; }
    WORD GetSpareWord() const { return m_spareWord; }
    WORD GetHideFlag(int n) const;
    void SetHideFlag(int n, WORD flag);
    void SetCaption(int n, const CStr& caption);

    CSampleMass& GetMasses() { return m_masses; }
    const CSampleMass& GetMasses() const { return m_masses; }
    const DSampleMass& GetSampleMassValue() const { return m_masses.sampleMass; }

    // The information as a label and value table after the given item: method, the texts in use,
    // masses, the kind of data, the file's program and registered name, notes. Answers the table.
    HG_SAMPLE_REPORT_RECORD_HOOKS;

    // Rows shared by the report texts of every kind of sample information.
    void AddMethodAndTextRows(CSummaryTableBuilder& table) const;
    void AddDataTypeRow(CSummaryTableBuilder& table) const;
    void AddFileRows(CSummaryTableBuilder& table) const;
    // The version byte of the record being read.
    BYTE GetReadVersion() const { return m_readVersion; }

private:
    bool ReadCurrentForm(std::istream& is, BYTE version);
    bool ReadNarrowForm(std::istream& is, BYTE version);
    void ReadIndexedTexts(std::istream& is);

    WORD m_spareWord = 0;
    WORD m_collectedDataType = COLLECTED_DATA_MEASURED;
    std::array<WORD, 3> m_hide{}; // texts 2, 3 and 4
    std::array<CStr, 4> m_identText;
    std::array<CStr, 4> m_caption;
    CStr m_notes;
    CStr m_shortCode;
    CStr m_methodText;
    std::array<CStr, kIndexedTextCount> m_indexedTexts;
    std::array<CStr, kExtraTextCount> m_extraTexts;
    CDateTime m_infoDate;
    CSampleMass m_masses;
    BYTE m_readVersion = 0;
};
