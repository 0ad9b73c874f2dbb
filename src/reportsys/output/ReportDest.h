#pragma once
// Where a finished report goes: the screen, the printer (a number of copies) or a file of one
// export type. Holders store it inside their documents as a versioned record.
#include "core/data/DataContainer.h"
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"

#include <cstddef>
#include <iosfwd>

enum EReportDestinationEnum : WORD { kDestScreen = 0, kDestPrinter = 1, kDestFile = 2 };

// 5 is not used; stored records may still carry it or anything else.
enum EExportFileType : WORD {
    kExportRep = 0,
    kExportXls = 1,
    kExportXml = 2,
    kExportPdf = 3,
    kExportTxt = 4,
    kExportEcd = 6
};

// The string resource naming the type, 0 for a type without a name.
UINT GetExportFileTypeNameId(WORD fileType);
// The extension the destination editors give a file of that type ("*.rep"), null when the type
// leaves the extension as it is.
const WCHAR* GetExportFileTypeEditorExtension(WORD fileType);
// The extension of the file the report output writes ("*.REP"), null for a type without one.
const WCHAR* GetExportFileTypeExtension(WORD fileType);

// The name of destination index 0 to 4; false (and an empty name) for any other index.
bool GetReportDestinationName(int index, CStr& name);

class CMMBaseView;
class CReportDestSubEditor;
class CExportDestSubEditor;

class CReportDest : public CDataContainer {
public:
    static constexpr BYTE kVersion = 6;

    CReportDest(WORD destination = kDestScreen, const CFileSpec& fileSpec = CFileSpec(),
                WORD reportSwitch = 1, WORD copies = 1, WORD fileType = kExportRep, WORD exportSwitch = 1);
    CReportDest(const CReportDest& other);
    CReportDest& operator=(const CReportDest& other);
    ~CReportDest() override;

    void CopyFrom(const CReportDest& other);

    void Clear() override;
    // Versions 0 to 6; a newer or damaged record clears the destination and fails.
    WORD Read(std::istream& is) override;
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return kVersion; }

    void SetFileSpec(const CFileSpec& spec) { m_fileSpec = spec; }
    // The text is a full path.
    void SetFileName(const CStr& path) { m_fileSpec.SetPath(path); }

    WORD GetReportSwitch() const { return m_reportSwitch; }
    WORD GetExportSwitch() const { return m_exportSwitch; }
    WORD GetDestination() const { return m_destination; }
    const CFileSpec& GetFileSpec() const { return m_fileSpec; }
    WORD GetCopies() const { return m_copies; }
    WORD GetFileType() const { return m_fileType; }
    WORD GetSelection() const { return m_selection; }

    void SetReportSwitch(WORD value) { m_reportSwitch = value; }
    void SetExportSwitch(WORD value) { m_exportSwitch = value; }
    void SetDestination(WORD value) { m_destination = value; }
    void SetCopies(WORD value) { m_copies = value; }
    void SetFileType(WORD value) { m_fileType = value; }
    void SetSelection(WORD value) { m_selection = value; }

    // A new report-variant / export-variant editor of this destination on the form (the report
    // windows' library builds it). The caller owns it; neither adds the name field (callers that
    // want it call SetupFileField).
    CReportDestSubEditor* CreateSubEditor(CMMBaseView* form);
    CExportDestSubEditor* CreateExportSubEditor(CMMBaseView* form);

    // The editors bind their fields to the members themselves.
    friend class CReportDestSubEditor;
    friend class CExportDestSubEditor;

protected:
    // The body of the version last read by Read (fields a version lacks keep their values).
    WORD ReadBody(std::istream& is) override;
    // Always the current version's body.
    WORD WriteBody(std::ostream& os) override;

private:
    WORD m_reportSwitch = 0;
    WORD m_exportSwitch = 0;
    WORD m_destination = kDestScreen;
    CFileSpec m_fileSpec;
    WORD m_copies = 1;
    WORD m_fileType = kExportRep;
    WORD m_selection = 0;
    BYTE m_readVersion = kVersion;
};
