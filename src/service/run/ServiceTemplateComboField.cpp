/*
 * Builds the template list from catalogue records: the constructor and FillFiles both find the
 * folder through TemplateFolder, and each record becomes a file spec that must match the mask to
 * be added.
 */
#include "service/run/ServiceTemplateComboField.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/FolderAttrCache.h"

#include <vector>

CServiceTemplateComboField::CServiceTemplateComboField(int id, CStr* path, const CStr& mask, bool selectFirst)
    : CFileSelectComboField(id, TemplateFolder(), path, mask, false, CStr()), m_selectFirst(selectFirst) {}

CFileSelectorInfo* CServiceTemplateComboField::TemplateFolder() {
    CFileSubsystem* files = GetFileSubsystem();
    return files ? &files->FindSelectorInfo(kTemplateFolderEntry) : nullptr;
}

void CServiceTemplateComboField::FillFiles() {
    CFileManager* catalogue = GetFileCatalogue();
    const CFileSelectorInfo* info = TemplateFolder();
    // Without a catalogue or folder record, nothing is added.
    if (!catalogue || !info)
        return;
    CFileSpec folder;
    folder.SetFolder(info->GetFolder());
    std::vector<CatalogRecord> records;
    catalogue->CollectFileData(folder, records, {}, {});
    const CFileSpec pattern(m_mask);
    bool first = m_selectFirst;
    for (const CatalogRecord& record : records) {
        CFileSpec file;
        // A record without a folder of its own takes the template folder.
        file.SetFolder(record.folder.IsEmpty() ? folder.GetFolder() : record.folder);
        file.SetFileName(record.fileName);
        if (!file.MatchesPattern(pattern))
            continue;
        AddFile(file, record.description.IsEmpty() ? record.fileName : record.description, first);
        // Cleared only after a match: with m_selectFirst set, mask "*.SVT" and records A.TXT,
        // B.SVT, C.SVT, B gets true and C false.
        first = false;
    }
}
