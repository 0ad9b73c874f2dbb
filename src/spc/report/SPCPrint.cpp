#include "spc/report/SPCPrint.h"

#include "app/MainFrameBase.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/runtime/UserMessage.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/frame/SendReport.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "spc/report/SPCBuildTable.h"
#include "spc/report/SPCReport.h"
#include "spc/variables/SPCVarList.h"

#include <boost/format.hpp>

#include <algorithm>

namespace {

constexpr UINT kIdsChartType = 2321;
constexpr UINT kIdsScreenTitle = 2322;
constexpr UINT kIdsNoFolder = 2645;
constexpr UINT kIdsNotWrittenHead = 19855;
constexpr UINT kIdsUndatedHead = 19835;
// The report's tabs, named for what they hold.
constexpr UINT kIdsChartsTab = 19837;
constexpr UINT kIdsValuesTab = 19838;
constexpr UINT kIdsUnreadableHead = 19836;
constexpr UINT kIdsMissingHead = 19839;
constexpr UINT kIdsProgress = 19856;
constexpr UINT kIdsProgressDone = 19857;

} // namespace

CSPCPrint::CSPCPrint(std::unique_ptr<CSPCReport> report, std::unique_ptr<CReportModel> model)
    : m_report(std::move(report)), m_model(std::move(model)) {
    if (!m_model || !m_report)
        return;
    if (m_report->destination.GetDestination() != kDestScreen)
        m_model->SetTitle(CStr(kIdsChartType));
    else
        m_model->SetTitle(CStr(FormatFromResource(kIdsScreenTitle) % m_report->GetTypeName()));
    m_report->SetModel(m_model.get());
}

CSPCPrint::~CSPCPrint() {
    if (m_job)
        m_job->Discard();
    if (m_report)
        m_report->SetModel(nullptr);
}

bool CSPCPrint::StepJob() {
    if (m_job)
        m_job = m_job->Step();
    return m_job != nullptr;
}

CInteruptFunc* CSPCPrint::Step() {
    if (!m_report || !m_model) {
        delete this;
        return nullptr;
    }
    CSPCSampleList& samples = m_report->GetSamples();
    switch (m_state) {
    case kCollect: {
        samples.CollectFolderSamples();
        // An empty table of the list's kind.
        std::unique_ptr<CSPCVarTable> variables = m_report->GetVariableList().GetTable().Clone();
        variables->RemoveAll();
        CSPCSampleList::ESort sort = CSPCSampleList::kSortByTime;
        m_report->CollectVariables(*variables, sort);
        CSPCBuildTable* build =
            CreateBuildJob(samples, std::move(variables), sort, m_report->recalculate != 0,
                           m_report->writeBack != 0, m_report->GetVariableList());
        m_job = build;
        m_statusText = ProgressText(build->GetNextIndex());
        PostUserStatus(m_statusText);
        m_state = kBuild;
        return this;
    }
    case kBuild:
        if (!StepJob()) {
            m_state = kGenerate;
            LogCollected();
        } else if (const auto* build = dynamic_cast<const CSPCBuildTable*>(m_job))
            ShowProgress(ProgressText(build->GetNextIndex()));
        return this;
    case kGenerate:
        m_chartType = m_model->AddReportType(CStr(kIdsChartsTab));
        if (m_chartType) {
            samples.AddReportHeader(*m_chartType, m_report->showTitle != 0, m_report->GetTitle(),
                                    m_report->showLogo != 0, m_report->logoFile,
                                    m_report->logoHeight.GetValue(), m_report->logoWidth.GetValue());
            m_job = m_report->Generate(m_chartType, m_model.get());
        }
        m_state = kRunGeneration;
        return this;
    case kRunGeneration:
        if (!StepJob())
            m_state = m_report->valueTable != 0 ? kValueTable : kOutput;
        if (m_state != kOutput)
            return this;
        break;
    case kValueTable:
        m_tableType = m_model->AddReportType(CStr(kIdsValuesTab));
        if (m_tableType) {
            samples.AddReportHeader(*m_tableType, m_report->showTitle != 0, m_report->GetTitle(),
                                    m_report->showLogo != 0, m_report->logoFile,
                                    m_report->logoHeight.GetValue(), m_report->logoWidth.GetValue());
            samples.AddValueTable(*m_tableType, *m_model, nullptr, m_report->GetTitle());
        }
        m_state = kRunTable;
        return this;
    case kRunTable:
        if (!StepJob())
            m_state = kOutput;
        if (m_state != kOutput)
            return this;
        break;
    default:
        break;
    }
    Output();
    ShowProgress(CStr(FormatFromResource(kIdsProgressDone) % m_report->GetTypeName()));
    ShowClosingNotes();
    delete this;
    return nullptr;
}

// The sample about to be collected, counted from 1.
CStr CSPCPrint::ProgressText(WORD collected) const {
    const WORD count = m_report->GetSamples().GetSampleCount();
    const WORD k = std::min<WORD>(static_cast<WORD>(collected + 1), count);
    return CStr(FormatFromResource(kIdsProgress) % m_report->GetTypeName() % k % count);
}

// The log holds the progress as it began ("sample 1 of n"); it says how far the collection went.
void CSPCPrint::LogCollected() const {
    const WORD count = m_report->GetSamples().GetSampleCount();
    if (count > 0)
        PostLogMessage(CStr(FormatFromResource(kIdsProgress) % m_report->GetTypeName() % count % count));
}

void CSPCPrint::ShowProgress(const CStr& text) {
    if (text == m_statusText)
        return;
    UpdateUserMessageText(m_statusText, text);
    m_statusText = text;
}

namespace {

// A heading and its lines, after a blank line when the text holds something already.
void AppendSection(CStr& text, UINT heading, const std::vector<CStr>& lines) {
    if (lines.empty())
        return;
    if (!text.IsEmpty())
        text += u"\n\n";
    text += CStr(heading);
    for (const CStr& line : lines) {
        text += u'\n';
        text += line;
    }
}

} // namespace

// One message at the end of the run names every sample that needs the user's attention: values
// that stayed unwritten (each with its reason), chosen files that are gone, samples without a date
// on a time axis, and what the damaged samples would have shown box by box. The log already holds
// each damaged one.
void CSPCPrint::ShowClosingNotes() const {
    const CSPCSampleList& samples = m_report->GetSamples();
    CStr text = samples.LeftOutText();
    AppendSection(text, kIdsNotWrittenHead, samples.GetNotWritten());
    AppendSection(text, kIdsMissingHead, samples.GetMissing());
    AppendSection(text, kIdsUndatedHead, samples.GetUndatedOnTimeAxis());
    AppendSection(text, kIdsUnreadableHead, samples.GetUnreadable());
    PostUserMessage(text);
}

// Whenever it was built the report goes out; the first sample only names the file of a wildcard
// destination ("SPCReport" in its folder), and a file destination writes into its own folder. A
// run without samples has nothing to show: the message names the sample folder.
bool CSPCPrint::Output() {
    m_state = kOutput;
    CSPCSampleList& samples = m_report->GetSamples();
    if (samples.GetSampleCount() == 0) {
        const CStr& collected = samples.GetCollectedFolder();
        const CStr folder = collected.IsEmpty() ? samples.GetListedFolder() : collected;
        PostUserMessage(CStr(FormatFromResource(kIdsNoFolder) % folder));
        return false;
    }
    CFileSpec spec = samples.GetSampleFile(0);
    spec.SetName(CStr(u"SPCReport"));
    m_report->SetModel(nullptr);
    return SendReportToDestination(dynamic_cast<CMainFrameBase*>(AfxGetMainWnd()), std::move(m_model),
                                   m_report->destination, spec);
}
