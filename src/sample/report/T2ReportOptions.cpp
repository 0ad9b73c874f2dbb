#include "sample/report/T2ReportOptions.h"

#include "core/catalogue/FileManager.h"
#include "core/storage/SubsetFile.h"
#include "sample/report/ReportStrings.h"

#include <iterator>
#include <utility>

namespace {

constexpr int kOldDescriptionBytes = 41;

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
    MakeMembers();
    Bind();
}

CT2ReportOptions::CT2ReportOptions(Hub* hub, const CFileSpec& spec, int mode)
    : CCoordSubset(hub, spec, mode, 1) {
    MakeMembers();
    Bind();
}

CT2ReportOptions::~CT2ReportOptions() = default;

void CT2ReportOptions::MakeMembers() {
    if (ListFactory())
        m_reportList = ListFactory()();
    if (SetsFactory())
        m_importedSets = SetsFactory()();
    SetDefaults();
}

void CT2ReportOptions::SetDefaults() {
    m_description = CStr(kIdsReportOptionsDescription);
    m_params.SetDefaults();
    if (m_reportList)
        m_reportList->Clear();
    if (m_importedSets)
        m_importedSets->Clear();
    m_unreadTail.clear();
}

std::size_t CT2ReportOptions::GetSize() const {
    std::size_t size = 1 + m_description.GetStreamSize() + m_params.GetSize();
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
    if (m_importedSets) {
        if (version >= 3)
            return m_importedSets->Read(is) != 0 && is ? 1 : 0;
        m_importedSets->Clear();
    }
    return is ? 1 : 0;
}

WORD CT2ReportOptions::WriteBody(std::ostream& os) {
    m_description.Write(os);
    if (m_params.Write(os) == 0)
        return 0;
    if (!m_reportList) {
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
