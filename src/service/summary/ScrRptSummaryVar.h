#pragma once
// A summary variable of a service test's report: a named statistic of one recorded variable, or of
// a pair of them, over the table of one named recording. Formulas of the summary's sub-reports use
// it by its name; it prints nothing of its own.
#include "core/data/DataContainer.h"
#include "core/text/Str.h"
#include "service/stats/Scr1DComboBoxData.h"
#include "service/stats/Scr2DComboBoxData.h"
#include "service/stats/ScrStatCompute.h"

#include <cstdint>
#include <memory>
#include <vector>

class CScrNamedValues;
class CScrRptSummary;
class CWnd;

// The text followed by "-Copy" and, when n is above 0, n.
CStr MakeCopyName(const CStr& text, int n);

class CScrRptSummaryVar : public CDataContainer, public C2DCommonDataInterface {
public:
    enum EStat : std::int32_t { kStat1D = 0, kStat2D = 1 };

    CScrRptSummaryVar(int variant, CScrRptSummary* owner);

    int GetVariant() const { return m_variant; }
    CScrRptSummary* GetOwner() const { return m_owner; }
    void SetOwner(CScrRptSummary* owner) { m_owner = owner; }

    // The copy takes every field but the copy count (0); its name and label end in "-Copy" and the
    // raised count of this variable, which the copy raises first. The count is stored, so copies
    // made after the test is reopened go on numbering.
    std::unique_ptr<CScrRptSummaryVar> Clone();

    // The variable's editor; true when the operator confirmed. The recording definitions may be
    // null.
    bool Edit(CWnd* parent, const CScrNamedValues* recordings);

    CStr GetName() const { return m_name; }
    CStr GetLabel() const { return m_label; }
    // Kind 0: the selected variable's units; kind 1: y units "/" x units (minutes for a time x).
    CStr GetUnitsText() const;

    const CStr& GetRecordingName() const { return m_recording; }
    void SetRecordingName(const CStr& name) { m_recording = name; }
    void SetName(const CStr& name) { m_name = name; }
    void SetLabel(const CStr& label) { m_label = label; }
    short GetDecimals() const { return m_decimals; }
    void SetDecimals(short decimals) { m_decimals = decimals; }
    bool IsShown() const { return m_shown != 0; }
    void SetShown(bool shown) { m_shown = shown ? 1 : 0; }
    std::int32_t GetKind() const { return m_kind; }
    void SetKind(std::int32_t kind) { m_kind = kind; }
    std::int32_t GetCopyCount() const { return m_copyCount; }
    short GetStat1D() const { return m_stat1D; }
    void SetStat1D(short stat) { m_stat1D = stat; }
    short GetStat2D() const { return m_stat2D; }
    void SetStat2D(short stat) { m_stat2D = stat; }
    CScr1DComboBoxData& Get1D() { return m_choice1D; }
    const CScr1DComboBoxData& Get1D() const { return m_choice1D; }
    CScr2DComboBoxData& Get2D() { return m_choice2D; }
    const CScr2DComboBoxData& Get2D() const { return m_choice2D; }

    // What the two-variable computations ask of their settings, answered from the pair.
    double GetRangeMax() const override { return m_choice2D.rangeMax; }
    double GetRangeMin() const override { return m_choice2D.rangeMin; }
    short GetXMode() const override { return static_cast<short>(m_choice2D.xMode); }
    const WORD* GetXVariable() const override { return &m_choice2D.xVariable; }
    const WORD* GetYVariable() const override { return &m_choice2D.yVariable; }
    short IsRangeRestricted() const override { return static_cast<short>(m_choice2D.rangeRestricted); }

    void Clear() override;
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return 1; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    CScrRptSummaryVar(const CScrRptSummaryVar&) = default;

    int m_variant;
    CScrRptSummary* m_owner;
    std::int32_t m_copyCount = 0;
    CStr m_recording;
    CStr m_name;
    CStr m_label;
    short m_decimals = 9;
    short m_shown = 0;
    CScr1DComboBoxData m_choice1D;
    CScr2DComboBoxData m_choice2D;
    std::int32_t m_kind = kStat1D;
    short m_stat1D = 0;
    short m_stat2D = 0;
};

// A summary's variables in list order; the summary owns them.
using ScrSummaryVarList = std::vector<std::unique_ptr<CScrRptSummaryVar>>;
