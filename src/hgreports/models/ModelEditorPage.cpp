/*
 * Opens the settings page of a model item, taking the hub and file spec from the report options
 * page the container currently shows.
 */
#include "hgreports/models/ModelEditorPage.h"

#include "core/storage/FileSpec.h"
#include "forms/editors/ChildPage.h"
#include "forms/editors/Container.h"
#include "forms/editors/Editor.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/editors/ReportOptsEditor.h"

bool OpenModelEditorPage(CContainer* container, UINT templateId, const CDataContainer* item,
                         const ModelPageMaker& makePage) {
    if (!container || !item)
        return false;
    // When the current page is not a report options editor, the page is still opened, with a null
    // hub and the null file spec.
    auto* options = dynamic_cast<CReportOptsEditor*>(container->GetCurrentPage());
    CT2ReportOptions* data = options ? options->GetOptions() : nullptr;
    Hub* hub = data ? data->GetHub() : nullptr;
    const CFileSpec spec = data ? data->GetFileSpec() : CFileSpec::NullSpec();
    // Pages are matched by object identity, so two items of the same class get separate pages.
    const auto isThisItem = [item](const Editor& page) { return page.GetDataObject() == item; };
    return OpenChildPage(container, templateId, isThisItem,
                         [&](CContainer* child) { makePage(child, hub, spec); });
}
