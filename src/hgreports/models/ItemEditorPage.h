#pragma once
// The settings page of a model report item: one page per item beside the report options' other
// pages, made with the report options' hub and file so that it follows the sample's read-only
// state. TEditor is built as TEditor(item, container, hub, file spec) and answers GetItem().
#include "core/storage/FileSpec.h"
#include "forms/editors/ChildPage.h"
#include "forms/editors/Container.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/editors/ReportOptsEditor.h"

template <class TEditor, class TItem>
bool OpenItemEditorPage(CContainer* container, UINT templateId, TItem* item) {
    if (!container)
        return false;
    auto* options = dynamic_cast<CReportOptsEditor*>(container->GetCurrentPage());
    CT2ReportOptions* data = options ? options->GetOptions() : nullptr;
    const auto isThisItem = [item](const Editor& page) {
        const auto* editor = dynamic_cast<const TEditor*>(&page);
        return editor && editor->GetItem() == item;
    };
    return OpenChildPage(container, templateId, isThisItem, [&](CContainer* child) {
        new TEditor(item, child, data ? data->GetHub() : nullptr,
                    data ? data->GetFileSpec() : CFileSpec::NullSpec());
    });
}
