/*
 * Runs user scripts for the porosimetry report and turns what they made into pages. InitReport,
 * reached through OnCalculateForReport, hands RunScripts a job maker that prepares the sample's
 * data over a slot's own pressure range. The resulting sub-reports sit in the state's outputs, and
 * OnGenerate builds a page from the one with the requested running number. Size, reading and
 * writing walk the same state in the same order, slots and then the scripts list, so those three
 * must change together. Interactive pages have their own numbering, which SlotOfPage maps to
 * slots.
 */
#include "udr/hgporo/UDRType.h"

#include "core/data/ByteStream.h"
#include "core/storage/FileSpec.h"
#include "hgreports/lists/ReportItemFactory.h"
#include "platform/runtime/TextCodec.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "sample/document/T2Sample.h"
#include "udr/hgporo/PyScript.h"
#include "udr/hgporo/UDRTypeIds.h"
#include "udr/run/SubReportItems.h"

#include <boost/format.hpp>

#include <array>
#include <istream>
#include <ostream>
#include <string>

namespace NHgPoro {

namespace {

// In every record this type writes, the first slot's string marker stands this many bytes after
// the option word: its version byte, i32, i16 and i32.
constexpr std::streamoff kFirstNameMarkerOffset = 11;
constexpr unsigned char kStringMarker = 0xE0;

// Samples saved while no maker was registered hold only the 3-byte record at this position.
bool FollowsPlaceholder(std::istream& is) {
    // This only looks ahead: the position is restored whatever is found, so the slots can still be
    // read from their first byte.
    const std::streampos start = is.tellg();
    std::array<char, kFirstNameMarkerOffset + 1> head{};
    is.read(head.data(), static_cast<std::streamsize>(head.size()));
    const bool complete = is.gcount() == static_cast<std::streamsize>(head.size());
    // A short read sets the end and fail bits, and seekg would fail with the fail bit set, so the
    // state is cleared before going back.
    is.clear();
    is.seekg(start);
    // Twelve bytes are needed, since the marker is at offset 11. Fewer bytes, or another value
    // there, mean that no slot data follows.
    return !complete || static_cast<unsigned char>(head[kFirstNameMarkerOffset]) != kStringMarker;
}

CStr NumberText(int value) {
    const std::string digits = std::to_string(value);
    return CStr(std::u16string(digits.begin(), digits.end()));
}

// The job maker the run calls per slot: the slot's data over its own pressure range.
class SCreateHgScript : public CUserDefReportType::SCreateScript {
public:
    // Both arguments are kept as references, so the sample and the item must outlive this maker.
    SCreateHgScript(const CT2Sample& sample, CUDRType& item) : m_sample(sample), m_item(item) {}

    std::shared_ptr<CUDRScript> Create(const std::shared_ptr<TSubReportList>& output,
                                       const CUDRScripts& scripts, int slot) override {
        const SUDRConfig& config = m_item.GetConfig(slot);
        // This temporary report serves only to turn the slot's two pressures into the graph range
        // that the prepared data takes.
        CT2Report range;
        range.SetPressureRange(config.minPressure, config.maxPressure);
        const SGraphRange graphRange = range.GetGraphRange();
        CT2PreparedData data(MakePreparedSource(m_sample), &graphRange);
        data.Prepare(0);
        return std::make_shared<CPyScript>(output, m_item.GetJobTitle(slot),
                                           scripts.GetScriptText(config.scriptId), m_item.GetConfigName(slot),
                                           m_sample, data);
    }

    CStr GetSourceFile() const override {
        return CStr(NPlatform::Utf8ToUtf16(m_sample.GetFileSpec().GetLocalPath()));
    }

private:
    const CT2Sample& m_sample;
    CUDRType& m_item;
};

} // namespace

CUDRType::CUDRType() : CUserDefReportType(std::make_shared<SUDRHgPoroState>()) {
    SetName(CStr(IDS_UDR_REPORT_NAME));
    SetTitle(CStr(IDS_UDR_REPORT_NAME));
    // Qualified because virtual dispatch in a constructor stops at this class anyway; the call
    // says so openly.
    CUDRType::Reset();
}

CUDRType::~CUDRType() = default;

SUDRHgPoroState& CUDRType::GetHgState() const {
    // The cast holds because the constructor gives the base class a SUDRHgPoroState.
    return static_cast<SUDRHgPoroState&>(*GetState());
}

SUDRConfig& CUDRType::GetConfig(int slot) const {
    // The at call throws for a slot out of range, a negative one included, since it becomes a huge
    // unsigned value. Callers with an unchecked index go through GetConfigName instead.
    return *GetHgState().configs.at(static_cast<std::size_t>(slot));
}

void CUDRType::Reset() {
    CT2Report::Reset();
    // The output lists are emptied in place and stay in the state, so whoever shares them sees
    // them empty.
    for (const auto& output : GetState()->outputs)
        ClearSubReports(*output);
    for (const auto& config : GetHgState().configs)
        config->Reset();
    GetScripts().Reset();
}

std::size_t CUDRType::GetSize() const {
    std::size_t size = 3;
    for (const auto& config : GetHgState().configs)
        size += config->GetSize();
    return size + GetScripts().GetSize();
}

WORD CUDRType::ReadBody(std::istream& is) {
    if (CBaseReport::ReadBody(is) == 0)
        return 0;
    // Tested after the base record and before the first slot. A placeholder counts as a successful
    // read and leaves the slots and scripts as they were.
    if (FollowsPlaceholder(is))
        return 1;
    for (const auto& config : GetHgState().configs) {
        if (config->Read(is) == 0)
            return 0;
    }
    return GetScripts().Read(is) == 0 ? 0 : 1;
}

WORD CUDRType::WriteBody(std::ostream& os) {
    if (CBaseReport::WriteBody(os) == 0)
        return 0;
    for (const auto& config : GetHgState().configs) {
        if (config->Write(os) == 0)
            return 0;
    }
    return GetScripts().Write(os);
}

bool CUDRType::InitReport(const CT2Sample& sample) {
    auto creator = std::make_shared<SCreateHgScript>(sample, *this);
    return RunScripts(*this, IsInInteractiveEditor(), creator);
}

bool CUDRType::OnCalculateForReport(CT2Sample& sample, CT2PreparedData& /*data*/) {
    return InitReport(sample);
}

int CUDRType::GetSubReportCount() const {
    std::size_t count = 0;
    for (const auto& output : GetState()->outputs)
        count += output->size();
    return static_cast<int>(count);
}

const CUDRSubReport* CUDRType::FindSubReport(int index) const {
    if (index < 0)
        return nullptr;
    for (const auto& output : GetState()->outputs) {
        for (const CUDRSubReport& sub : *output) {
            // The index counts down across the outputs. With sizes 2, 0 and 3, index 3 passes both
            // items of the first output and one of the third, and gives the third output's second
            // item.
            if (index-- == 0)
                return &sub;
        }
    }
    return nullptr;
}

CStr CUDRType::GetSubReportKindLabel(int kind) {
    switch (kind) {
    case CUDRSubReport::kGraph:
        return CStr(IDS_UDR_KIND_GRAPH);
    case CUDRSubReport::kTable:
        return CStr(IDS_UDR_KIND_TABLE);
    case CUDRSubReport::kSummary:
        return CStr(IDS_UDR_KIND_SUMMARY);
    default:
        return CStr();
    }
}

CStr CUDRType::FormatSubReportTitle(int index) const {
    const CUDRSubReport* target = FindSubReport(index);
    if (!target)
        return CStr();
    const CStr& title = target->GetTitle();
    const int kind = target->GetKind();
    int sameTitle = 0;
    int sameKind = 0;
    int position = 0;
    int i = 0;
    for (const auto& output : GetState()->outputs) {
        for (const CUDRSubReport& sub : *output) {
            if (sub.GetTitle() == title) {
                ++sameTitle;
                // Counts only sub-reports that share both title and kind, so when the loop reaches
                // the target the count is its number among them. The loop still runs on, because
                // the totals decide below whether that number is shown.
                if (sub.GetKind() == kind)
                    ++sameKind;
            }
            if (i++ == index)
                position = sameKind;
        }
    }
    if (sameTitle == 1)
        return title;
    CStr result(title);
    result += CStr(u" (");
    result += GetSubReportKindLabel(kind);
    // Take three sub-reports titled A: graph, graph, table. Index 1 has sameKind 2 and position 2,
    // so its kind label is followed by 2; index 2 has sameKind 1 and gets the label alone.
    if (sameKind > 1) {
        result += u' ';
        result += NumberText(position);
    }
    result += u')';
    return result;
}

CStr CUDRType::GetConfigName(int index) const {
    // Also catches the -1 that SlotOfPage gives for a page that does not exist.
    if (index < 0 || index >= kUDRSlotCount)
        return CStr(IDS_UDR_SLOT_DEFAULT_NAME);
    return GetConfig(index).name;
}

int CUDRType::SlotOfPage(int index) const {
    for (int slot = 0; slot < kUDRSlotCount; ++slot) {
        const SUDRConfig& config = GetConfig(slot);
        // A slot whose identifier is no longer in the scripts list is passed over like one without
        // a script. If only slots 0 and 2 qualify, page 1 is slot 2.
        if (config.hasScript == 0 || !GetScripts().Find(config.scriptId))
            continue;
        if (index-- == 0)
            return slot;
    }
    return -1;
}

int CUDRType::GetInteractiveEditorCount() const {
    int count = 0;
    // Ends after at most kUDRSlotCount steps, because SlotOfPage gives -1 once the qualifying
    // slots are used up.
    while (SlotOfPage(count) >= 0)
        ++count;
    return count;
}

CStr CUDRType::GetJobTitle(int slot) const {
    CStr name = GetConfig(slot).name;
    // The default name is the same for all slots, so it is replaced by a numbered one; slot 0 gets
    // the number 1.
    if (name == CStr(IDS_UDR_SLOT_DEFAULT_NAME)) {
        name = CStr(IDS_UDR_SLOT_NUMBERED);
        name += u' ';
        name += NumberText(slot + 1);
    }
    name += CStr(u" :");
    return name;
}

CReportDataItemBase* CUDRType::AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                                    BYTE exportFlag, CReportDataItemBase* anchor) {
    // Returning the anchor unchanged lets the caller go on appending after the same item.
    if (!reportType || !model)
        return anchor;
    CSummaryTableBuilder table(exportFlag != 0, reportType, anchor, CStr(IDS_UDR_REPORT_NAME), 75, 775,
                               model);
    for (int i = 0; i < kUDRSlotCount; ++i) {
        const SUDRConfig& config = GetConfig(i);
        table.AddYesNoRow(CStr(FormatFromResource(IDS_UDR_SETTINGS_SLOT_USED) % (i + 1)),
                          config.hasScript != 0);
        if (config.hasScript != 0)
            table.AddRowId(IDS_UDR_SETTINGS_SLOT_NAME, config.name);
    }
    return table.GetTable();
}

SUDRConfig* CUDRType::InteractiveConfig() const {
    if (!IsInInteractiveEditor())
        return nullptr;
    for (const auto& config : GetHgState().configs) {
        if (config->interactive)
            return config.get();
    }
    return nullptr;
}

TRange CUDRType::GetPressureRange() const {
    if (const SUDRConfig* config = InteractiveConfig())
        return {config->minPressure, config->maxPressure};
    // Without a slot under interactive editing, the limits come from the pressure formatter.
    DT2Pressure minimum;
    DT2Pressure maximum;
    minimum.SetValue(DT2Pressure::Formatter().GetMinimum());
    maximum.SetValue(DT2Pressure::Formatter().GetMaximum());
    return {minimum, maximum};
}

void CUDRType::SetPressureRange(const TFormattedNumeric<double>& minimum,
                                const TFormattedNumeric<double>& maximum) {
    // Outside interactive editing there is no slot to receive the range, and the call changes
    // nothing.
    if (SUDRConfig* config = InteractiveConfig()) {
        config->minPressure.SetValue(minimum.GetValue());
        config->maxPressure.SetValue(maximum.GetValue());
    }
}

CReportDataItemBase* CUDRType::OnGenerate(WORD page, CT2PreparedData& /*data*/, CReportTypeData* reportType,
                                          CReportModel* model, CReportDataItemBase* anchor) {
    // No sub-reports at all is reported as an error item, whereas a page number beyond the last
    // adds nothing and hands back the anchor.
    if (GetSubReportCount() == 0) {
        AddErrorId(IDS_UDR_NO_SUBREPORT);
        return DoError(reportType, model, anchor);
    }
    const CUDRSubReport* sub = FindSubReport(page);
    if (!sub)
        return anchor;
    return BuildSubReportItems(*this, *sub, model, reportType, anchor);
}

void RegisterUDRType() {
    SetReportItemMaker(EHgReportItem::UserDefined,
                       [](const SGraphItemArgs&) { return std::make_unique<CUDRType>(); });
}

} // namespace NHgPoro
