// The report view's file outputs: the report file, XML, text and ECD, and the save-as command that
// chooses among all outputs by the file's extension.
#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/FileSpec.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "platform/runtime/AtomicOutputFile.h"
#include "platform/runtime/TextCodec.h"
#include "reportsys/gui/PdfOutput.h"
#include "reportsys/gui/RSysView.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/XmlTextWriter.h"

#include <boost/format.hpp>

#include <cerrno>
#include <sstream>
#include <string>
#include <string_view>

namespace {

constexpr UINT kIdsCannotWriteTarget = 1398;
constexpr UINT kIdsWriteFailed = 3337;
constexpr UINT kIdsUnknownType = 3338;
constexpr UINT kIdsNoReportWindows = 3339;
constexpr int kSaveAsRecord = 2;
constexpr int kSaveAsSelectorEntry = 10;
// Report file, XLS, XML and text, in the order the save-as dialog offers them; PDF follows when
// it is available. ECD is written only for destinations.
constexpr int kSaveAsTypes[] = {26, 27, 28, 25};
constexpr int kSaveAsPdfType = 24;

class CSavingFlag {
public:
    explicit CSavingFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CSavingFlag() { m_flag = false; }
    CSavingFlag(const CSavingFlag&) = delete;
    CSavingFlag& operator=(const CSavingFlag&) = delete;

private:
    bool& m_flag;
};

void ReportFailure(const CFileSpec& path, const CStr& reason) {
    PostUserMessage(CStr(FormatFromResource(kIdsWriteFailed) % path.GetDisplayPath() % reason));
}

// Writes the bytes to a temporary file beside the target and renames it over the target, so that
// a failed or interrupted write leaves the earlier file as it was.
bool WriteWholeFile(const CFileSpec& path, std::string_view bytes) {
    const std::string local = path.GetLocalPath();
    NPlatform::CAtomicOutputFile file;
    if (!local.empty() && file.Open(local) && file.Write(bytes) && file.Commit())
        return true;
    const int code = local.empty() ? ENOENT : (file.ErrorCode() != 0 ? file.ErrorCode() : EIO);
    ReportFailure(path, FileErrorText(code));
    return false;
}

std::string Utf16LeBytes(std::wstring_view text) {
    const std::u16string units = NPlatform::WideToUtf16(text);
    std::string bytes;
    bytes.reserve(2 * units.size() + 2);
    const auto put = [&bytes](char16_t unit) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    };
    put(0xFEFF);
    for (char16_t unit : units)
        put(unit);
    return bytes;
}

// One byte per character as the classic locale writes it, a line feed as CR LF; a character that
// one byte cannot hold becomes "?" instead of ending the file there.
std::string SingleByteCrLf(std::wstring_view text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (wchar_t ch : text) {
        if (ch == L'\n')
            bytes += "\r\n";
        else
            bytes.push_back(static_cast<std::uint32_t>(ch) <= 0xFF ? static_cast<char>(ch) : '?');
    }
    return bytes;
}

} // namespace

std::list<CStr> CRSysView::GetReportTypeNames() const {
    std::list<CStr> names;
    if (const CReportModel* model = m_frame.GetModel()) {
        for (const auto& entry : model->GetReportTypes())
            names.push_back(entry->GetName());
    }
    return names;
}

bool CRSysView::SaveAs(const CFileSpec& path) {
    if (!m_frame.GetModel())
        return false;
    if (path.HasExtensionOf(CStr(u"*.REP")))
        return WriteReportFile(path);
    const std::list<CStr> names = GetReportTypeNames();
    if (path.HasExtensionOf(CStr(u"*.XLS")))
        return ExportReportTypesToXls(path, names);
    if (path.HasExtensionOf(CStr(u"*.XML")))
        return ExportModelToXml(path);
    if (path.HasExtensionOf(CStr(u"*.TXT")))
        return ExportReportTypesToText(path, names);
    if (path.HasExtensionOf(CStr(u"*.ECD")))
        return ExportReportTypesToEcd(path, names);
    if (path.HasExtensionOf(CStr(u"*.PDF")))
        return ExportReportTypesToPdf(path, names);
    PostUserMessage(
        CStr(FormatFromResource(kIdsUnknownType) % path.GetDisplayPath() % path.GetExtensionNoDot()));
    return false;
}

void CRSysView::OnSaveAs() {
    if (m_saving)
        return;
    CSavingFlag saving(m_saving);
    const CStr reportPath = m_frame.GetReportPath();
    CFileSpec start(reportPath);
    CFileSubsystem* files = GetFileSubsystem();
    CFileSelectorInfo* info = files ? &files->FindSelectorInfo(kSaveAsSelectorEntry) : nullptr;
    if (!start.FolderExists()) {
        // Only the name is kept: the whole text as a name would point into the missing folder.
        start = CFileSpec();
        start.SetFolder(info ? info->GetFolder() : CStr());
        start.SetFileNameFromPath(reportPath);
    }
    start.SetExtension(CStr(u"*.REP"));

    const FileTypeRecord* base = FindFileTypeRecord(kSaveAsRecord);
    if (!base)
        return;
    FileTypeRecord record = *base;
    record.title = CStr();
    CFileSelector selector(record, start.GetPath(), info, 0, CStr());
    for (int type : kSaveAsTypes)
        selector.AddFileType(type);
    if (IsPdfAvailable())
        selector.AddFileType(kSaveAsPdfType);
    if (!selector.Run())
        return;
    const CStr& chosen = selector.GetSelectedPath();
    if (chosen.IsEmpty())
        return;
    const CFileSpec target(chosen);
    if (!target.IsWritable(true)) {
        PostUserMessage(CStr(FormatFromResource(kIdsCannotWriteTarget) % target.GetDisplayPath()));
        return;
    }
    SaveAs(target);
}

bool CRSysView::WriteReportFile(const CFileSpec& path) {
    const CReportModel* model = m_frame.GetModel();
    if (!model)
        return false;
    std::ostringstream os(std::ios::binary);
    if (!model->Write(os)) {
        ReportFailure(path, FileErrorText(EIO));
        return false;
    }
    return WriteWholeFile(path, os.str());
}

bool CRSysView::ExportModelToXml(const CFileSpec& path) {
    const CReportModel* model = m_frame.GetModel();
    if (!model)
        return false;
    std::string text;
    text.reserve(model->XmlSizeHint());
    // Each element on a line of its own, unindented, behind a byte-order mark; the line ends are
    // CR LF as the laboratory systems that read these files expect.
    CXmlTextWriter xml(text, CXmlTextWriter::SFormat{"", true});
    model->WriteXml(xml);
    xml.EndDocument();
    return WriteWholeFile(path, text);
}

bool CRSysView::WriteThroughWindow(const WCHAR* windowName, const std::list<CStr>& names, bool dataRows,
                                   std::wstring& out) {
    CReportModel* model = m_frame.GetModel();
    if (!model)
        return false;
    CReportTypeWin window(CReportTypeWin::kModeAll);
    if (!window.Create(windowName, CRect(0, 0, 0, 0), this))
        return false;
    std::wostringstream os;
    for (const CStr& name : names) {
        CReportTypeData* reportType = model->FindReportType(name);
        if (!reportType)
            continue;
        window.Attach(reportType);
        if (dataRows)
            window.WriteDataRows(os);
        else
            window.WriteText(os);
    }
    window.Attach(nullptr);
    window.DestroyWindow();
    out = std::move(os).str();
    return true;
}

bool CRSysView::ExportReportTypesToText(const CFileSpec& path, const std::list<CStr>& names) {
    std::wstring text;
    if (!WriteThroughWindow(u"AsciiOutTempReportWin", names, false, text)) {
        ReportFailure(path, CStr(kIdsNoReportWindows));
        return false;
    }
    return WriteWholeFile(path, Utf16LeBytes(text));
}

bool CRSysView::ExportReportTypesToEcd(const CFileSpec& path, const std::list<CStr>& names) {
    std::wstring text;
    if (!WriteThroughWindow(u"ECDOutTempReportWin", names, true, text)) {
        ReportFailure(path, CStr(kIdsNoReportWindows));
        return false;
    }
    return WriteWholeFile(path, SingleByteCrLf(text));
}

BOOL CRSysView::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kFileSaveAs) {
        OnSaveAs();
        return TRUE;
    }
    return CView::OnCommand(wParam, lParam);
}
