#pragma once
// The form field for a folder: an edit control bound to a folder text that checks on every
// change that the folder exists (error 8 and a red background while it does not), lets the user
// pick the folder through the file selector's folder question, and raises kind 12 while typing
// and kind 4 when a new folder is committed. Paths keep their case: this file system tells
// "Data" from "DATA".
//
// Whether the folder is there is asked of the file system on a thread of a probe's: a folder on a
// share that does not answer holds that thread, never the form's, and the field says meanwhile that
// the folder does not answer (error 9), until the answer comes and the field checks itself again.
#include "forms/fields/MMEditField.h"
#include "platform/runtime/FolderProbe.h"

#include <memory>
#include <string>

class CMMDirSelectEditField : public CMMEditField {
public:
    CMMDirSelectEditField(int controlId, CStr* boundFolder);

    void SetFolderText(const CStr& text);
    // The browse button: asks for a folder (selector kind 13) starting at the bound folder.
    void OnBrowse();
    // After the browse changed the text.
    void OnAfterUpdate();

    bool Attach(CMMBaseView* view) override;
    void Enable(bool enable) override;
    int Validate() override;
    void LoadErrorText(int code) override;
    void Refresh() override;
    // Leaving the field with a valid, edited folder stores it in the bound text.
    int CommitChange() override;
    // The answer of a folder that did not answer at once, when it comes.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // Whether the folder (a local path) is there, as the probe's thread finds; kNoAnswer while the
    // file system is silent about it.
    NPlatform::EFolderAnswer AskFolder(const std::string& folder);
    // Looks now and then whether the held question has been answered.
    void WatchForAnswer();
    void OnAnswerTick();
    // Validates and records the result in the field, so that its colour follows.
    void ApplyValidation();
    void WriteWindowText(const CStr& text);

    CStr* m_boundFolder;
    // The last question about the folder shown, and its folder.
    std::unique_ptr<NPlatform::CFolderProbe> m_probe;
    std::string m_probeFolder;
    bool m_watching = false;
};
