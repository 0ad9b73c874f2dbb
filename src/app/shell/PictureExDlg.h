#pragma once
// The splash picture shown at start-up (form 1002): "splash.gif" from the program folder,
// played once while "splash.wav" plays. The dialog closes by itself after the last frame, on a
// click, or at once when either file is missing.
#include "app/shell/PictureEx.h"
#include "forms/views/MMFormDialog.h"

class CPictureExDlg : public CMMFormDialog, public CPictureEx::CNotify {
public:
    static constexpr UINT kTemplateId = 1002;
    static constexpr int kPictureControl = 100;

    // folder: where the picture and the sound lie (its name part is not used).
    CPictureExDlg(CWnd* parent, const CFileSpec& folder);

    CPictureEx& GetPicture() { return m_picture; }

    // Asks the dialog to close.
    void OnPictureEnd() override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    bool PlacePicture();

    CPictureEx m_picture;
};

// Runs the splash dialog over the desktop with the pictures of the program folder.
void ShowSplashPicture(const CFileSpec& programFolder);
