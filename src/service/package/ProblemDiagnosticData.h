#pragma once
// What the operator typed into the problem-diagnostic dialog of a unit, kept between uses as one
// subset (1617) of the unit's "probdiag<serial>.dat": five texts, the second of several lines.
#include "core/storage/CoordSubset.h"

#include <array>

inline constexpr WORD kProblemDiagnosticSubsetType = 1617;
// The open mode on its file.
inline constexpr int kProblemDiagnosticMode = 4;

class CProblemDiagnosticData : public CCoordSubset {
public:
    static constexpr std::size_t kTexts = 5;

    // Opened on the file (mode 4) with the five texts empty and bound, which reads them when the
    // file holds them; a file that cannot be bound posts status message 1420 with its path.
    CProblemDiagnosticData(Hub* hub, const CFileSpec& file);
    ~CProblemDiagnosticData() override = default;

    WORD GetSubsetType() const override { return kProblemDiagnosticSubsetType; }
    void Clear() override;
    std::size_t GetSize() const override;
    // The file is committed with the subset, so that the texts are on disk when this answers.
    bool WriteSubset(CSubsetFile* file) override;

    // i below kTexts.
    CStr& Text(std::size_t i) { return m_texts[i]; }
    const CStr& Text(std::size_t i) const { return m_texts[i]; }
    const std::array<CStr, kTexts>& GetTexts() const { return m_texts; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    std::array<CStr, kTexts> m_texts;
};
