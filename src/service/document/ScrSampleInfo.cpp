// The identification of a service test.

#include "service/document/ScrSampleInfo.h"

#include "core/data/ByteStream.h"
#include "forms/editors/Container.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "sample/log/SampleLog.h"
#include "service/document/ScrSample.h"
#include "service/editors/ScrSmpInfoEditor.h"

#include <sstream>

namespace {

constexpr BYTE kFirstTestFieldsVersion = 16;
constexpr UINT kIdsSampleInformation = 1821;

} // namespace

CScrSampleInfo::CScrSampleInfo(int variant, CCoordSubset* parent)
    : CSampleInformationBase(parent), m_variant(variant) {
    Clear();
    Bind();
}

// "Test" and "Operator" with empty texts, text 2 shown and text 3 hidden; the other common fields
// stay as they are.
void CScrSampleInfo::Clear() {
    SetCaption(1, CStr(u"Test"));
    SetCaption(2, CStr(u"Operator"));
    for (int n = 1; n <= 3; ++n)
        SetIdentText(n, CStr());
    SetHideFlag(2, 0);
    SetHideFlag(3, 1);
    ConfirmationFlag = 0;
    TestValue = kDefaultTestValue;
}

void CScrSampleInfo::SetFileNamePrefix(const CStr& prefix) {
    // The common record gives its prefix no setter: it is set through the stored form, whose body
    // ends with the prefix, the method text and this record's five bytes.
    std::ostringstream os(std::ios::binary);
    if (Write(os) == 0)
        return;
    const std::string image = std::move(os).str();
    const std::size_t tail = GetShortCode().GetStreamSize() + GetMethodText().GetStreamSize() + 5;
    if (image.size() < tail)
        return;
    std::ostringstream rebuilt(std::ios::binary);
    rebuilt.write(image.data(), static_cast<std::streamsize>(image.size() - tail));
    prefix.Write(rebuilt);
    GetMethodText().Write(rebuilt);
    rebuilt.write(image.data() + image.size() - 5, 5);
    std::istringstream is(std::move(rebuilt).str(), std::ios::binary);
    Read(is);
}

WORD CScrSampleInfo::ReadBody(std::istream& is) {
    if (CSampleInformationBase::ReadBody(is) == 0)
        return 0;
    if (GetReadVersion() < kFirstTestFieldsVersion) {
        ConfirmationFlag = 0;
        TestValue = kDefaultTestValue;
        return 1;
    }
    BYTE ignored = 0;
    if (!NStream::Read(is, ignored) || !NStream::Read(is, ConfirmationFlag) || !NStream::Read(is, TestValue))
        return 0;
    return 1;
}

WORD CScrSampleInfo::WriteBody(std::ostream& os) {
    const WORD written = CSampleInformationBase::WriteBody(os);
    NStream::Write(os, BYTE{1});
    NStream::Write(os, ConfirmationFlag);
    NStream::Write(os, TestValue);
    return written != 0 && os ? 1 : 0;
}

std::size_t CScrSampleInfo::GetSize() const {
    return CSampleInformationBase::GetSize() + 5;
}

// Label 1 with text 1 and, unless text 2 is hidden, label 2 with text 2.
CReportDataItemBase* CScrSampleInfo::AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                                    CReportDataItemBase* after) {
    CSummaryTableBuilder table(reportType, after, CStr(kIdsSampleInformation), 75, 775, model);
    table.SetLabelWidthRatio(0.5);
    table.AddRow(GetCaption(1), GetIdentText(1));
    if (!IsTextHidden(2))
        table.AddRow(GetCaption(2), GetIdentText(2));
    return table.GetTable();
}

bool CScrSampleInfo::OpenEditor(HWND parent) {
    return CreateScrSmpInfoEditor(*this, dynamic_cast<CScrSample*>(GetParent()),
                                  dynamic_cast<CContainer*>(parent));
}
