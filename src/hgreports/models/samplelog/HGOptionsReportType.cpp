/*
 * Puts the sample's own report text on the page, preferring the stored file to the sample in
 * memory. OnCalculateForReport notes the sample, and the OnGenerate that follows takes the
 * pointer, clears it and falls back on it when the file gives no bound sample. With neither source
 * the anchor comes back unchanged.
 */
#include "hgreports/models/samplelog/HGOptionsReportType.h"

#include "core/catalogue/Hub.h"
#include "core/data/ByteStream.h"
#include "hgreports/models/samplelog/SampleLogIds.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/document/T2Sample.h"

CHGOptionsReportType::CHGOptionsReportType() {
    SetName(CStr(IDS_OPTIONS_REPORT_NAME));
    SetTitle(CStr(IDS_OPTIONS_REPORT_NAME));
    // Its page shows no data, so no warning about them either.
    SetShowsDataWarnings(false);
    CHGOptionsReportType::Reset();
}

// The remembered sample is not copied: a copy starts with a null pointer and needs its own
// OnCalculateForReport.
CHGOptionsReportType::CHGOptionsReportType(const CHGOptionsReportType& other)
    : CT2Report(other), optionWord(other.optionWord) {}

CHGOptionsReportType::~CHGOptionsReportType() = default;

void CHGOptionsReportType::Reset() {
    CT2Report::Reset();
    optionWord = 0;
}

std::size_t CHGOptionsReportType::GetSize() const {
    return CBaseReport::GetSize() + sizeof(WORD);
}

WORD CHGOptionsReportType::ReadBody(std::istream& is) {
    if (CBaseReport::ReadBody(is) == 0)
        return 0;
    // A body older than version 2 ends before optionWord, which then keeps the value it had.
    if (GetVersionByte() < 2)
        return 1;
    return NStream::Read(is, optionWord) && is ? 1 : 0;
}

WORD CHGOptionsReportType::WriteBody(std::ostream& os) {
    if (CBaseReport::WriteBody(os) == 0)
        return 0;
    return NStream::Write(os, optionWord) && os ? 1 : 0;
}

bool CHGOptionsReportType::OnCalculateForReport(CT2Sample& sample, CT2PreparedData& data) {
    m_reportSample = &sample;
    return OnCalculate(data);
}

CReportDataItemBase* CHGOptionsReportType::OnGenerate(WORD /*page*/, CT2PreparedData& data,
                                                      CReportTypeData* reportType, CReportModel* model,
                                                      CReportDataItemBase* anchor) {
    const CT2Sample* inMemory = m_reportSample;
    // The pointer is good for this turn only.
    m_reportSample = nullptr;
    const CFileSpec& file = data.GetFile();
    // Only an existing plain file is opened: opening a missing one could create it.
    std::unique_ptr<CT2Sample> reopened;
    if (!file.GetPath().IsEmpty() && file.IsRegularFile())
        reopened = CreateT2Sample(file, HUB_EDIT_DETACHED);
    // A reopened sample that is not bound is passed over, so the page falls back to the one in
    // memory.
    if (reopened && reopened->IsBound())
        return reopened->AppendReportText(reportType, model, anchor);
    if (inMemory)
        return inMemory->AppendReportText(reportType, model, anchor);
    return anchor;
}
