/*
 * Keeps a sample's report settings and streams them in one fixed order: description, parameters,
 * report list, imported sets. The list and the sets come from factories that are asked at
 * construction, so a factory installed later does not reach options that already exist. Without a
 * list, reading keeps the remaining bytes in m_unreadTail and writing puts them back. An open
 * editor page is told when the list has been read or the options go away. The settings also become
 * report tables, each chained after the one before.
 */
#include "sample/report/T2ReportOptions.h"

#include "core/catalogue/FileManager.h"
#include "core/storage/SubsetFile.h"
#include "forms/editors/Container.h"
#include "forms/views/DialogFont.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "sample/conditions/ReportValueLine.h"
#include "sample/report/ReportStrings.h"
#include "sample/report/editors/ReportListDlg.h"
#include "sample/report/editors/ReportOptsEditor.h"

#include <istream>
#include <iterator>
#include <utility>

namespace {

constexpr int kOldDescriptionBytes = 41;

// The null is a constant initialiser, so a registration made during another file's static
// initialisation is not overwritten.
CT2ReportOptions::ReportListFactory& ListFactory() {
    static CT2ReportOptions::ReportListFactory factory = nullptr;
    return factory;
}

CT2ReportOptions::ImportedSetsFactory& SetsFactory() {
    static CT2ReportOptions::ImportedSetsFactory factory = nullptr;
    return factory;
}

} // namespace

CT2ReportOptions::ReportListFactory CT2ReportOptions::SetReportListFactory(ReportListFactory factory) {
    return std::exchange(ListFactory(), factory);
}

CT2ReportOptions::ImportedSetsFactory CT2ReportOptions::SetImportedSetsFactory(ImportedSetsFactory factory) {
    return std::exchange(SetsFactory(), factory);
}

CT2ReportOptions::CT2ReportOptions(CCoordSubset* parent) : CCoordSubset(parent) {
    // Any read must come after this, because ReadBody decides by m_reportList whether to parse the
    // list or keep it as raw bytes.
    MakeMembers();
    Bind();
}

CT2ReportOptions::CT2ReportOptions(Hub* hub, const CFileSpec& spec, int mode)
    : CCoordSubset(hub, spec, mode, 1) {
    MakeMembers();
    Bind();
}

CT2ReportOptions::~CT2ReportOptions() {
    // The page works on these options and may stay open longer, so it has to let go of them here.
    if (m_editor)
        m_editor->DetachOptions();
}

void CT2ReportOptions::MakeMembers() {
    if (ListFactory())
        m_reportList = ListFactory()();
    if (SetsFactory())
        m_importedSets = SetsFactory()();
    // A list or set of sets just made holds its defaults already: clearing it again would rebuild
    // every report item once more for each sample opened.
    SetOwnDefaults();
}

void CT2ReportOptions::SetOwnDefaults() {
    m_description = CStr(kIdsReportOptionsDescription);
    m_params.SetDefaults();
    m_unreadTail.clear();
}

void CT2ReportOptions::SetDefaults() {
    SetOwnDefaults();
    if (m_reportList)
        m_reportList->Clear();
    if (m_importedSets)
        m_importedSets->Clear();
}

std::size_t CT2ReportOptions::GetSize() const {
    std::size_t size = 1 + m_description.GetStreamSize() + m_params.GetSize();
    // Matches WriteBody: with a list the tail is not written and so not counted. Sets without a
    // list are not counted either, because their stored bytes lie inside the tail.
    if (m_reportList)
        size += m_reportList->GetSize() + (m_importedSets ? m_importedSets->GetSize() : 0);
    else
        size += m_unreadTail.size();
    return size;
}

int CT2ReportOptions::CountSelectedReports() const {
    return m_reportList ? m_reportList->CountEnabledReports() : 0;
}

WORD CT2ReportOptions::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    m_unreadTail.clear();
    if (version >= 2)
        m_description.Read(is);
    else
        m_description.ReadNarrow(is, kOldDescriptionBytes);
    if (!is || m_params.Read(is) == 0)
        return 0;
    if (!m_reportList) {
        // Without the report subsystem nothing can take the list apart: keep it as stored, so that a
        // save writes it back instead of losing the operator's report selection.
        m_unreadTail.assign(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
        is.clear();
        return 1;
    }
    if (m_reportList->Read(is) == 0)
        return 0;
    WORD result = is ? 1 : 0;
    if (m_importedSets) {
        // While no subsystem kept imported sets, version 3 was written without them: such a body
        // ends after the report list and holds none.
        if (version >= 3 && result != 0 && is.peek() != std::char_traits<char>::eof())
            result = m_importedSets->Read(is) != 0 && is ? 1 : 0;
        else
            m_importedSets->Clear();
        // At the end of the body the peek above sets only eofbit, which is no error. A read that
        // ran short also sets failbit, and that state is kept.
        if (is.eof() && !is.fail())
            is.clear();
    }
    if (m_editor)
        m_editor->FillReportList();
    return result;
}

WORD CT2ReportOptions::WriteBody(std::ostream& os) {
    m_description.Write(os);
    if (m_params.Write(os) == 0)
        return 0;
    if (!m_reportList) {
        // The kept bytes go back unchanged; the tail is empty for options that were never read,
        // and then nothing is added.
        os.write(m_unreadTail.data(), static_cast<std::streamsize>(m_unreadTail.size()));
        return os ? 1 : 0;
    }
    if (m_reportList->Write(os) == 0)
        return 0;
    if (m_importedSets && m_importedSets->Write(os) == 0)
        return 0;
    return os ? 1 : 0;
}

bool CT2ReportOptions::WriteSubset(CSubsetFile* file) {
    if (!file)
        return false;
    const bool written = CCoordSubset::WriteSubset(file);
    // Only a root document goes on to the attributes, and only after its body was written, so a
    // failed write is not committed from here.
    if (GetParent() != nullptr || !written)
        return written;
    return CommitStandAloneAttributes(*file, kReportOptionsType, CStr(u"ROpts"), m_description);
}

std::unique_ptr<CCoordSubset> CreateT2ReportOptionsDocument(const CFileSpec& spec, int mode) {
    CFileManager* catalogue = GetFileCatalogue();
    if (catalogue == nullptr)
        return nullptr;
    return std::make_unique<CT2ReportOptions>(catalogue, spec, mode);
}

namespace {

// Covers a table with fewer rows than the report asks for: index 1 in a one-row table gives the
// default row instead of reading past the end.
const TRefDataFile& RowOrDefault(const TRefDataFileTable& table, WORD index) {
    return index < table.GetCount() ? table[index] : table.GetDefault();
}

void AddFileRows(CSummaryTableBuilder& table, const CT2ReportParams& params) {
    const WORD overlays = params.overlays.GetCount();
    if (overlays == 0)
        table.AddRowIds(kIdsOverlayFiles, kIdsNoFile);
    // Only the first path carries the label: three overlays give one labelled row and two with an
    // empty label.
    for (WORD i = 0; i < overlays; ++i) {
        if (i == 0)
            table.AddRowId(kIdsOverlayFiles, params.overlays.path[i]);
        else
            table.AddRow(CStr(), params.overlays.path[i]);
    }
    const TRefDataFile& specA = RowOrDefault(params.specFiles, 0);
    const TRefDataFile& specB = RowOrDefault(params.specFiles, 1);
    // The no-file text needs both rows empty. With only the second set, the labelled row shows the
    // first row's path as it stands and the second path follows below.
    if (specA.spec.IsNull() && specB.spec.IsNull())
        table.AddRowIds(kIdsSpecFiles, kIdsNoFile);
    else
        table.AddRowId(kIdsSpecFiles, specA.spec.GetPath());
    if (!specB.spec.IsNull())
        table.AddRow(CStr(), specB.spec.GetPath());
    const TRefDataFile& reference = RowOrDefault(params.refFiles, 0);
    if (reference.spec.IsNull())
        table.AddRowIds(kIdsReferenceFile, kIdsNoFile);
    else
        table.AddRowId(kIdsReferenceFile, reference.spec.GetPath());
}

} // namespace

// Each part is appended after the item the part before it answered, so the order of the calls is
// the order in the report. The last item goes back to the caller to continue from.
CReportDataItemBase* CT2ReportOptions::AppendReportText(CReportTypeData* reportType, CReportModel* model,
                                                        CReportDataItemBase* previous) const {
    CSummaryTableBuilder table(reportType, previous, CStr(), 75, 775, model);
    table.AddRowId(kIdsOptionsDescription, m_description);
    table.AddYesNoRowId(kIdsShowHeaderText, m_params.showHeaderText != 0);
    if (m_params.showHeaderText != 0)
        table.AddRow(CStr(), m_params.headerText);
    table.AddYesNoRowId(kIdsShowLogo, m_params.showLogo != 0);
    if (m_params.showLogo != 0) {
        AddReportValueLine(table, CStr(kIdsLogoHeight), m_params.logoHeight);
        AddReportValueLine(table, CStr(kIdsLogoWidth), m_params.logoWidth);
    }
    AddFileRows(table, m_params);
    CReportDataItemBase* last = m_params.AppendReportText(reportType, model, table.GetTable());
    if (m_reportList != nullptr)
        last = m_reportList->AppendReportText(reportType, model, last);
    return last;
}

// ---------------------------------------------------------------------------------------------
// Editors

bool CT2ReportOptions::OpenEditor(HWND parent) {
    auto* container = dynamic_cast<CContainer*>(parent);
    if (!container || !MeasureDialogTemplate(CReportOptsEditor::kTemplate).ok)
        return false;
    new CReportOptsEditor(CReportOptsEditor::kTemplate, this, container);
    return true;
}

bool CT2ReportOptions::ChooseReports(CWnd* parent) {
    if (!m_reportList)
        return false;
    CReportListDlg dialog(parent, m_reportList.get());
    const bool confirmed = dialog.DoModal() == IDOK;
    // The dialog is given the live list, so the page is refilled after Cancel as well as after OK.
    if (m_editor)
        m_editor->FillReportList();
    return confirmed;
}
