#pragma once
// Where a window was and whether it was open, kept as one line of eleven integers under a key of
// the program's INI file ("%i %i ..." : open flag, flags, show command, minimised x and y,
// maximised x and y, normal left, top, right, bottom), so that the window comes back where the
// user left it.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "platform/window/WinConst.h"
#include "platform/window/WindowPlacement.h"

class CWnd;

class CWindowPlacementRecord {
public:
    CWindowPlacementRecord() = default;
    CWindowPlacementRecord(const CFileSpec& iniFile, const CStr& section, const CStr& key, WORD openFlag);
    // An attached window's placement is saved first.
    ~CWindowPlacementRecord();
    CWindowPlacementRecord(const CWindowPlacementRecord&) = delete;
    CWindowPlacementRecord& operator=(const CWindowPlacementRecord&) = delete;

    // Stores where the placement is kept, forgets the window, and reads the key.
    void Init(const CFileSpec& iniFile, const CStr& section, const CStr& key, WORD openFlag);
    // Valid when the key holds a text; its integers fill the fields they reach.
    void Read();
    // Attaches the window and gives it the stored placement (hidden unless show). With show the
    // window is shown and the placement written at once; with nothing stored it is shown with
    // firstShow.
    void Restore(CWnd* wnd, bool show, int firstShow = SW_SHOWNORMAL);
    // Saves and lets the window go; the open flag is cleared unless kept.
    void Detach(bool keepOpenFlag);
    // The attached window's placement to the key; nothing without a window.
    void Save();

    bool IsOpen() const { return m_open != 0; }
    // For windows whose reopening at start-up follows their own state, not the stored flag.
    void SetOpen(bool open) { m_open = open ? 1 : 0; }
    bool IsValid() const { return m_valid != 0; }
    const WINDOWPLACEMENT& GetPlacement() const { return m_placement; }
    CWnd* GetWindow() const { return m_wnd; }

    // The INI text of a placement.
    static CStr FormatValue(WORD openFlag, const WINDOWPLACEMENT& placement);
    // Reads the leading integers of the text into the fields in order, leaving the rest; answers
    // how many were read.
    static int ParseValue(const CStr& text, WORD& openFlag, WINDOWPLACEMENT& placement);

private:
    WORD m_valid = 0;
    WORD m_open = 0;
    WINDOWPLACEMENT m_placement;
    CWnd* m_wnd = nullptr;
    CFileSpec m_iniFile;
    CStr m_section;
    CStr m_key;
};
