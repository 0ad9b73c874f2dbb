// The picture behind the document windows: "Bkgnd.png" stretched over the MDI client, or the
// dark system colour, and over it the faint centre emblem.
#include "app/MainFrameBase.h"
#include "platform/window/GdiObjects.h"

namespace {

constexpr const WCHAR* kBackgroundFile = u"Bkgnd.png";
// The emblem's names, looked for in this order.
constexpr const WCHAR* kCentreFiles[] = {u"QvnCenterIcon.emf", u"QvnCenterIcon.png", u"QvnCenterIcon.svg"};
// The system colour index of the dark shadow of three-dimensional elements.
constexpr int kDarkShadowColour = 21;
constexpr BYTE kCentreAlpha = 37;

bool LoadNextToProgram(NPlatform::CPictureImage& picture, const WCHAR* fileName) {
    CFileSpec spec = CMainFrameBase::GetHelpFileSpec();
    spec.SetFileName(CStr(fileName));
    return spec.FileExists() && picture.LoadFile(spec.GetLocalPath());
}

} // namespace

void CMainFrameBase::LoadBackgroundPictures() {
    m_backgroundLoaded = LoadNextToProgram(m_backgroundPicture, kBackgroundFile);
    m_centreLoaded = false;
    for (const WCHAR* name : kCentreFiles) {
        if (LoadNextToProgram(m_centrePicture, name)) {
            m_centreLoaded = true;
            break;
        }
    }
}

void CMainFrameBase::PaintMdiBackground(NPlatform::CPictureSurface& surface) const {
    const int width = surface.Width();
    const int height = surface.Height();
    if (m_backgroundLoaded)
        surface.DrawImage(m_backgroundPicture, 0, 0, width, height);
    else
        surface.Fill(RECT{0, 0, width, height}, GetSysColor(kDarkShadowColour));
    if (!m_centreLoaded)
        return;
    const int left = width / 2 - m_centrePicture.Width() / 2;
    const int top = height / 2 - m_centrePicture.Height() / 2;
    surface.DrawImage(m_centrePicture, left, top, m_centrePicture.Width(), m_centrePicture.Height(),
                      kCentreAlpha);
}
