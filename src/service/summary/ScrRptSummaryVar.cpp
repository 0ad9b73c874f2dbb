// A summary variable of a service test's report.

#include "service/summary/ScrRptSummaryVar.h"

#include "core/catalogue/ScriptFamily.h"
#include "core/data/ByteStream.h"
#include "service/summary/ScrRptSummaryVarEdit.h"
#include "service/summary/ScrSummaryStrings.h"

#include <string>

namespace {

CStr SummaryVariableText(int variant, WORD id, bool units) {
    // An id that the variant's table does not hold gives an empty text, not an error.
    const SScrVariableDesc* variable = GetScriptVariableTable(variant).GetVariable(id);
    if (!variable)
        return CStr();
    return CStr(static_cast<UINT>(units ? variable->secondId : variable->nameId));
}

} // namespace

// "Rate" with 2 gives "Rate-Copy2"; with 0 or less the number is left off and it gives
// "Rate-Copy".
CStr MakeCopyName(const CStr& text, int n) {
    CStr name(text, u"-Copy");
    if (n <= 0)
        return name;
    for (char c : std::to_string(n))
        name += static_cast<WCHAR>(c);
    return name;
}

CScrRptSummaryVar::CScrRptSummaryVar(int variant, CScrRptSummary* owner)
    : m_variant(variant), m_owner(owner) {
    Clear();
}

void CScrRptSummaryVar::Clear() {
    m_copyCount = 0;
    m_recording = CStr(u"Continuous");
    m_name = CStr(u"Variable");
    m_label.Empty();
    m_decimals = 9;
    m_shown = 0;
    m_choice1D.Clear();
    m_choice2D.Clear();
    m_kind = kStat1D;
    m_stat1D = 0;
    m_stat2D = 0;
}

std::size_t CScrRptSummaryVar::GetSize() const {
    // Must keep step with WriteBody: the texts and the two choices report their own sizes, and the
    // constant covers the rest of the record.
    return m_recording.GetStreamSize() + m_name.GetStreamSize() + m_label.GetStreamSize() +
           m_choice1D.GetSize() + m_choice2D.GetSize() + 17;
}

std::unique_ptr<CScrRptSummaryVar> CScrRptSummaryVar::Clone() {
    // The source counts its copies, and the count is stored with it, so a number is not used again
    // after a copy is deleted. "Rate" yields "Rate-Copy1", then "Rate-Copy2". The copy starts at
    // 0, so copying the first one gives "Rate-Copy1-Copy1".
    ++m_copyCount;
    std::unique_ptr<CScrRptSummaryVar> copy(new CScrRptSummaryVar(*this));
    copy->m_copyCount = 0;
    copy->m_name = MakeCopyName(m_name, m_copyCount);
    copy->m_label = MakeCopyName(m_label, m_copyCount);
    return copy;
}

CStr CScrRptSummaryVar::GetUnitsText() const {
    if (m_kind == kStat1D)
        return SummaryVariableText(m_variant, m_choice1D.variable, true);
    if (m_kind != kStat2D)
        return CStr();
    // A 2D statistic has the units of y over those of x: "ml" over "V" gives "ml/V". In any other
    // x mode the text for minutes stands below the slash.
    CStr units = SummaryVariableText(m_variant, m_choice2D.yVariable, true);
    units += u'/';
    if (m_choice2D.xMode == CScr2DComboBoxData::X_VARIABLE)
        units += SummaryVariableText(m_variant, m_choice2D.xVariable, true);
    else
        units += CStr(kIdsSummaryMinutes);
    return units;
}

WORD CScrRptSummaryVar::ReadBody(std::istream& is) {
    m_recording.Read(is);
    m_name.Read(is);
    m_label.Read(is);
    // Fields are read straight into the object, in WriteBody's order, so a failure leaves it half
    // filled. The summary's ReadBody drops such a variable.
    if (!is || !NStream::Read(is, m_decimals) || !NStream::Read(is, m_shown))
        return 0;
    if (m_choice1D.Read(is) == 0 || m_choice2D.Read(is) == 0)
        return 0;
    if (!NStream::Read(is, m_kind) || !NStream::Read(is, m_copyCount) || !NStream::Read(is, m_stat1D) ||
        !NStream::Read(is, m_stat2D))
        return 0;
    return is ? 1 : 0;
}

WORD CScrRptSummaryVar::WriteBody(std::ostream& os) {
    m_recording.Write(os);
    m_name.Write(os);
    m_label.Write(os);
    NStream::Write(os, m_decimals);
    NStream::Write(os, m_shown);
    if (m_choice1D.Write(os) == 0 || m_choice2D.Write(os) == 0)
        return 0;
    NStream::Write(os, m_kind);
    NStream::Write(os, m_copyCount);
    NStream::Write(os, m_stat1D);
    NStream::Write(os, m_stat2D);
    // The single writes are not checked one by one; the stream's state reports a failure of any of
    // them here.
    return os ? 1 : 0;
}

bool CScrRptSummaryVar::Edit(CWnd* parent, const CScrNamedValues* recordings) {
    CScrRptSummaryVarEdit editor(parent, *this, recordings);
    return editor.Run();
}
