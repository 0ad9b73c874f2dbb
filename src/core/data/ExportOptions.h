#pragma once
// Which sections of a document a batch export writes. The record lives with the data containers,
// whose report text for an export reads it, so that the main frame (which makes the shared record of
// an export) and the documents can hold one; the export options of the report system load, edit
// and store it.
#include "platform/runtime/WinTypes.h"

#include <functional>

class CCoordSubset;
class CReportDataItemBase;
class CReportModel;
class CReportTypeData;

class CExportOptions {
public:
    // The bits of the packed form ("ExportFlags" of the INI file); the reserved word is bits 16
    // to 31.
    enum EBit : DWORD {
        kCaptionsBit = 1u << 0,
        kLogBit = 1u << 1,
        kSettingsBit = 1u << 2,
        kPointTableBit = 1u << 3,
        kRawTableBit = 1u << 4,
        kSettingsDetailBit = 1u << 5,
    };

    CExportOptions() = default;
    CExportOptions(BYTE captions, BYTE log, BYTE settings, BYTE pointTable, BYTE rawTable,
                   BYTE settingsDetail, WORD reserved = 0);
    CExportOptions(const CExportOptions&) = default;
    CExportOptions& operator=(const CExportOptions&) = default;
    virtual ~CExportOptions() = default;

    // What a run starts from when the options are not taken from the INI file: captions and the
    // settings, the settings detail as given.
    static CExportOptions StartOptions(bool settingsDetail);

    // Called once the options were loaded; nothing to do by default.
    virtual void AfterLoad() {}
    // Called before the options are stored: the reserved word is not kept.
    virtual void BeforeStore() { reserved = 0; }

    DWORD Pack() const;
    // Every bit as it is; bits a field does not use are dropped (the reserved word excepted).
    void Unpack(DWORD packed);

    bool operator==(const CExportOptions& other) const = default;

    // Introduce each section with a caption (the table builders' style byte).
    BYTE captions = 0;
    BYTE log = 0;
    // The sample information, analysis conditions and report options.
    BYTE settings = 0;
    BYTE pointTable = 0;
    BYTE rawTable = 0;
    // Depends on the settings box; what it selects is up to the documents.
    BYTE settingsDetail = 0;
    WORD reserved = 0;
};

// A document's report text with the sections the options select, after the given item; answers
// the last item added. The documents that can be exported install how they write it (the sample
// documents at their registration); a document of any other kind, or none installed, writes
// nothing and answers the item given.
using TExportReportText = std::function<CReportDataItemBase*(
    const CCoordSubset& document, CReportTypeData* reportType, CReportModel* model,
    const CExportOptions& options, CReportDataItemBase* previous)>;
// Returns the previous one; an empty function removes it.
TExportReportText SetExportReportText(TExportReportText writer);
CReportDataItemBase* AppendExportReportText(const CCoordSubset& document, CReportTypeData* reportType,
                                            CReportModel* model, const CExportOptions& options,
                                            CReportDataItemBase* previous);
