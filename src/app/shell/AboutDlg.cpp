// The shell's periphery: the model file subsystem and atmosphere dialog, splash, help links and
// user tools, About box, Window menu, library manager and the MDI background.

#include "app/shell/AboutDlg.h"

#include "app/FileVersionInfo.h"

#include <boost/format.hpp>

#include <array>

namespace {

constexpr UINT kIdsAboutTitle = 2565;
constexpr int kVersionBufferSize = 256;

CStr VersionString(const CFileVersionInfo& version, int index) {
    // The text passes through a zero-filled buffer of 256 characters. A failed lookup gives an
    // empty string, so the dialog shows a blank control instead of stopping.
    std::array<WCHAR, kVersionBufferSize> buffer{};
    if (!version.GetString(index, buffer.data(), kVersionBufferSize))
        return CStr();
    return CStr(buffer.data());
}

} // namespace

CAboutDlg::CAboutDlg(CWnd* parent) : CMMFormDialog(parent, kTemplateId) {}

BOOL CAboutDlg::OnInitDialog() {
    CFileVersionInfo version;
    version.Load();
    const CStr product = VersionString(version, CFileVersionInfo::VS_PRODUCT_NAME);
    SetWindowText(CStr(FormatFromResource(kIdsAboutTitle) % product).Value());
    SetDlgItemText(kProductControl, product.Value().c_str());
    SetDlgItemText(kCompanyControl,
                   VersionString(version, CFileVersionInfo::VS_COMPANY_NAME).Value().c_str());
    // The tag is added whether or not the lookup found a version: "1.2" becomes "1.2  (Linux
    // build)", and an empty version leaves just the two spaces and the tag in parentheses.
    CStr versionText = VersionString(version, CFileVersionInfo::VS_PRODUCT_VERSION);
    versionText += CStr(u"  (");
    versionText += CStr(kBuildTag);
    versionText += CStr(u")");
    SetDlgItemText(kVersionControl, versionText.Value().c_str());
    SetDlgItemText(kCopyrightControl,
                   VersionString(version, CFileVersionInfo::VS_LEGAL_COPYRIGHT).Value().c_str());
    SetDlgItemText(kTrademarksControl,
                   VersionString(version, CFileVersionInfo::VS_LEGAL_TRADEMARKS).Value().c_str());
    // The base class runs last, when the title and the texts are already set, and its result is
    // the one handed back.
    return CMMFormDialog::OnInitDialog();
}
