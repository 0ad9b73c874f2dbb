#pragma once
// The form field for a folder: an edit control bound to a folder text that checks on every
// change that the folder exists (error 8 and a red background while it does not), lets the user
// pick the folder through the file selector's folder question, and raises kind 12 while typing
// and kind 4 when a new folder is committed. Paths keep their case: this file system tells
// "Data" from "DATA".
#include "forms/fields/MMEditField.h"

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

private:
    // Validates and records the result in the field, so that its colour follows.
    void ApplyValidation();
    void WriteWindowText(const CStr& text);

    CStr* m_boundFolder;
};
