#pragma once
// A browse combo filled from the catalogue folder of its file type, refilled when that folder
// changes, on every drop-down and on refresh; optionally with a "none" entry and the edited
// document's current name ahead of the files. Only a drop-down (the operator opening the list) may
// ask whether to read on through a folder of many new documents; a refresh, as when the combo's
// window is being built, lists the folder quietly.
#include "forms/files/ComboAddBrowseCtrl.h"

class CFileSelectComboField : public CComboAddBrowseCtrl {
public:
    // With a "none" entry of noneText.
    CFileSelectComboField(int controlId, CFileSelectorInfo* fileType, CStr* boundName, const CStr& mask,
                          const CStr& noneText, bool showCurrentName, const CStr& requiredKind);
    CFileSelectComboField(int controlId, CFileSelectorInfo* fileType, CStr* boundName, const CStr& mask,
                          bool showCurrentName, const CStr& requiredKind);

    // Stores the text (a path, or a name where the combo binds names) as the bound text and refills.
    void SetNameAndRefill(const CStr& name);
    // Unless forced, only when a watched folder changed.
    void Refill(bool force);

    virtual void FillFiles();
    virtual bool AcceptFile(const CFileSpec& /*file*/) { return true; }

    void Refresh() override;
    void OnDropDown() override;
    void AddBrowseItem() override;
    bool GetBrowseSelection(CFileSpec& file) override;

protected:
    // The catalogue folder the mask's file type lives in.
    CStr FilesFolder() const;
    // Appends a listed file and its item.
    void AddFile(const CFileSpec& file, const CStr& text, bool select);
    // Makes the entry of the name the document keeps the file's entry when the name is the one the
    // list gives the file; true when it did.
    bool TakeAsCurrentEntry(const CFileSpec& file, const CStr& text);

    BYTE m_showCurrentName;
    CStr m_requiredKind;
    BYTE m_noneEntry;
    CStr m_noneText;
    // The entry of the name the document keeps, while it names no listed file (-1 when none).
    int m_currentNameItem = -1;
    // While a drop-down fills the list.
    bool m_listOpening = false;
};
