#pragma once
// What the benchmarks of the Open dialog share: the dialog of an item record over a folder of
// samples, made first and run later, so that a benchmark's clock can start in between, and the rows
// the dialog's list shows.
#include "core/storage/FileSpec.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "forms/files/ShellFileDialog.h"
#include "platform/runtime/TextCodec.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QTreeView>

#include <filesystem>
#include <string>
#include <vector>

namespace NBench {

// The rows the dialog's list shows at its top level.
inline int ListedRows(QDialog& dialog) {
    const auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    return tree && tree->model() ? tree->model()->rowCount(tree->rootIndex()) : 0;
}

// The item dialog of the record over the folder's samples (*.SMP).
class CSampleItemDialog {
public:
    CSampleItemDialog(const FileTypeRecord& record, const std::filesystem::path& folder)
        : m_selector(record, CStr(CStr(NPlatform::Utf8ToUtf16(folder.string() + "/")), u"*.SMP"), nullptr, 0,
                     CStr()) {
        m_selector.AddFileTypeByMask(CStr(u"*.SMP"));
    }
    CSampleItemDialog(const CSampleItemDialog&) = delete;
    CSampleItemDialog& operator=(const CSampleItemDialog&) = delete;

    // Shows the dialog until it is closed.
    void Run() {
        CFileSpec spec;
        CStr path;
        std::vector<CStr> chosen;
        RunItemDialog(m_selector, spec, path, CStr(), chosen);
    }

private:
    CFileSelector m_selector;
};

} // namespace NBench
