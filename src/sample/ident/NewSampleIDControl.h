#pragma once
// The numbering scheme of new samples: a running number, the mask that writes it ("~" one digit,
// every other character copied), the ID template in which "$" stands for the written number, the
// naming options and the folder of new sample files. One small subset of every sample document.
#include "core/storage/CoordSubset.h"

#include <map>
#include <string>

inline constexpr WORD kSampleIDControlType = 250;

// Codes of the edit checks.
enum ESampleIDCheck : int {
    kSampleIDOk = 0,
    kSequenceTooFewDigits = 2,
    kTemplateWithoutMark = 7,
};

class NewSampleIDControl : public CCoordSubset {
public:
    // The control of a sample; reads itself from the sample's file.
    explicit NewSampleIDControl(CCoordSubset* parent);
    // Stand-alone with the defaults.
    explicit NewSampleIDControl(Hub* hub);
    // Stand-alone, a copy of another control.
    NewSampleIDControl(Hub* hub, const NewSampleIDControl& other);
    // Takes the stored settings; the shown text and the remembered numbers stay.
    NewSampleIDControl& operator=(const NewSampleIDControl& other);

    WORD GetSubsetType() const override { return kSampleIDControlType; }
    int OnQuery(const CHubKey& key, CBaseRequest& request) override;
    // The settings of another file; the running number in memory stays.
    bool ReadFromFile(const CFileSpec& spec, int mode) override;
    CContainer* OpenEditorFrame() override { return nullptr; }

    void Clear() override { SetDefaults(); }
    void SetDefaults();
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return 4; }
    // Versions 0 to 4.
    WORD Read(std::istream& is) override;

    CStr FormatSequence() const;
    // Posts message 1812 and starts again at 0 when the number no longer fits the mask.
    void IncrementSequence();
    CStr BuildSampleID(const CStr& text) const;
    CStr NextSampleID(bool advance, const CStr& text);
    CStr TemplateSampleID() const { return BuildSampleID(m_idTemplate); }
    // The number used for samples made from the file: the first one given for it in this run of
    // the program, or, for the control's own file, the number as given.
    DWORD SelectSequence(const CFileSpec& spec, DWORD number);
    bool HasSequenceFor(const CFileSpec& spec) const;

    // The sequence field: at least three digits; its digits become the number and "~" in the mask.
    static int CheckSequenceText(const CStr& text);
    bool CommitSequenceText(const CStr& text);
    // The template field: it must hold "$".
    static int CheckTemplateText(const CStr& text);

    DWORD GetSequence() const { return m_sequence; }
    void SetSequence(DWORD sequence) { m_sequence = sequence; }
    const CStr& GetMask() const { return m_mask; }
    void SetMask(const CStr& mask) { m_mask = mask; }
    const CStr& GetIDTemplate() const { return m_idTemplate; }
    void SetIDTemplate(const CStr& text) { m_idTemplate = text; }
    const CStr& GetFolder() const { return m_folder; }
    void ResetFolder();
    WORD GetSequenceOption() const { return m_sequenceOption; }
    void SetSequenceOption(WORD option) { m_sequenceOption = option; }
    WORD GetNameOption() const { return m_nameOption; }
    void SetNameOption(WORD option) { m_nameOption = option; }
    const CStr& GetDisplayText() const { return m_displayText; }
    // The stored values for the editor fields to commit into.
    CStr& EditDisplayText() { return m_displayText; }
    CStr& EditIDTemplate() { return m_idTemplate; }
    CStr& EditFolder() { return m_folder; }
    WORD& EditSequenceOption() { return m_sequenceOption; }
    WORD& EditNameOption() { return m_nameOption; }
    void RefreshDisplayText() { m_displayText = FormatSequence(); }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    CStr m_displayText;
    std::map<std::u16string, DWORD> m_sequenceMap;
    DWORD m_sequence = 0;
    CStr m_mask;
    CStr m_idTemplate;
    WORD m_sequenceOption = 0;
    WORD m_nameOption = 0;
    CStr m_folder;
    BYTE m_readVersion = 0;
};
