/*
 * Keeps the material properties in a versioned binary form, fills them from the older description,
 * and turns them into a report table or an editor page. The same class serves as a child of the
 * sample information and as the root document of a file; only the root commits attributes after
 * writing. ReadBody and WriteBody share one field order. The three flags do not change the stored
 * layout; in the report they decide which values appear.
 */
#include "sample/material/T2MaterialProp.h"

#include "forms/editors/Container.h"
#include "forms/views/DialogFont.h"
#include "sample/material/editors/MaterialEditor.h"

#include "core/catalogue/FileManager.h"
#include "core/data/ByteStream.h"
#include "core/storage/SubsetFile.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "sample/conditions/ReportValueLine.h"
#include "sample/material/MaterialStrings.h"

namespace {

template <class D> void ResetValue(D& value) {
    value.SetValue(value.GetFormatter().GetDefault());
}

template <class D> void ReadValue(std::istream& is, D& value) {
    double v = 0;
    if (NStream::Read(is, v))
        value.SetValue(v);
}

} // namespace

// Defaults come before binding, because binding reads the record from the file and the defaults
// would otherwise overwrite it.
CT2MaterialProp::CT2MaterialProp(CCoordSubset* parent) : CCoordSubset(parent) {
    SetDefaults();
    Bind();
}

CT2MaterialProp::CT2MaterialProp(Hub* hub, const CFileSpec& spec, int mode)
    : CCoordSubset(hub, spec, mode, 1) {
    SetDefaults();
    Bind();
}

void CT2MaterialProp::SetDefaults() {
    m_name = kDefaultMaterialName;
    ResetValue(betSurfaceArea);
    hasDensities = 0;
    ResetValue(firstDensity);
    ResetValue(secondDensity);
    ResetValue(thirdDensity);
    hasFormationFactor = 0;
    ResetValue(formationFactor);
    hasPressure = 0;
    ResetValue(pressure);
    ResetValue(linearCompressibility);
    ResetValue(quadraticCompressibility);
}

void CT2MaterialProp::SetFromDesc(const CMaterialDesc& desc) {
    m_name = desc.name;
    betSurfaceArea = desc.betSurfaceArea;
    hasDensities = desc.hasDensities;
    firstDensity = desc.firstDensity;
    secondDensity = desc.secondDensity;
    thirdDensity = desc.secondDensity;
    hasFormationFactor = desc.hasFormationFactor;
    formationFactor = desc.formationFactor;
    hasPressure = desc.hasPressure;
    pressure = desc.pressure;
    ResetValue(linearCompressibility);
    ResetValue(quadraticCompressibility);
}

WORD CT2MaterialProp::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    m_name.Read(is);
    ReadValue(is, betSurfaceArea);
    NStream::Read(is, hasDensities);
    ReadValue(is, firstDensity);
    ReadValue(is, secondDensity);
    // The third density sits in the middle of the version 3 layout, so this test has to stand here
    // and not at the end with the compressibilities of version 2.
    if (version >= 3)
        ReadValue(is, thirdDensity);
    else
        thirdDensity = secondDensity;
    NStream::Read(is, hasFormationFactor);
    ReadValue(is, formationFactor);
    NStream::Read(is, hasPressure);
    ReadValue(is, pressure);
    if (version >= 2) {
        ReadValue(is, linearCompressibility);
        ReadValue(is, quadraticCompressibility);
    } else {
        ResetValue(linearCompressibility);
        ResetValue(quadraticCompressibility);
    }
    return is ? 1 : 0;
}

// Writes the version 3 layout: besides the name, eight doubles and three 16-bit flags make 70
// bytes, which with the version byte is the 71 in GetSize. A new field needs a change here, in
// ReadBody, in GetSize and in the version.
WORD CT2MaterialProp::WriteBody(std::ostream& os) {
    m_name.Write(os);
    NStream::Write(os, betSurfaceArea.GetValue());
    NStream::Write(os, hasDensities);
    NStream::Write(os, firstDensity.GetValue());
    NStream::Write(os, secondDensity.GetValue());
    NStream::Write(os, thirdDensity.GetValue());
    NStream::Write(os, hasFormationFactor);
    NStream::Write(os, formationFactor.GetValue());
    NStream::Write(os, hasPressure);
    NStream::Write(os, pressure.GetValue());
    NStream::Write(os, linearCompressibility.GetValue());
    NStream::Write(os, quadraticCompressibility.GetValue());
    return os ? 1 : 0;
}

// A child returns right after the base class's write; a root goes on to commit, and its result is
// then that of the commit.
bool CT2MaterialProp::WriteSubset(CSubsetFile* file) {
    if (!file)
        return false;
    const bool written = CCoordSubset::WriteSubset(file);
    if (GetParent() != nullptr || !written)
        return written;
    return CommitStandAloneAttributes(*file, kMaterialPropType, CStr(u"MtrlProp"), m_name);
}

// Without a catalogue there is no document, since the constructor takes it as its hub. The caller
// owns the result.
std::unique_ptr<CCoordSubset> CreateT2MaterialPropDocument(const CFileSpec& spec, int mode) {
    CFileManager* catalogue = GetFileCatalogue();
    if (catalogue == nullptr)
        return nullptr;
    return std::make_unique<CT2MaterialProp>(catalogue, spec, mode);
}

// The yes/no rows appear in any case, so the reader can tell that values were left out. With all
// three flags off seven lines are asked for, with all on twelve.
CReportDataItemBase* CT2MaterialProp::AppendReportText(CReportTypeData* reportType, CReportModel* model,
                                                       CReportDataItemBase* previous) const {
    CSummaryTableBuilder table(reportType, previous, CStr(kIdsMaterialTitle), 75, 775, model);
    table.AddRowId(kIdsMaterialName, GetText());
    AddReportValueLine(table, CStr(kIdsMaterialBetArea), betSurfaceArea);
    table.AddYesNoRowId(kIdsMaterialHasDensities, hasDensities != 0);
    if (hasDensities != 0) {
        AddReportValueLine(table, CStr(kIdsMaterialFirstDensity), firstDensity);
        AddReportValueLine(table, CStr(kIdsMaterialSecondDensity), secondDensity);
        AddReportValueLine(table, CStr(kIdsMaterialThirdDensity), thirdDensity);
    }
    table.AddYesNoRowId(kIdsMaterialHasFormationFactor, hasFormationFactor != 0);
    if (hasFormationFactor != 0)
        AddReportValueLine(table, CStr(kIdsMaterialFormationFactor), formationFactor);
    table.AddYesNoRowId(kIdsMaterialHasPressure, hasPressure != 0);
    if (hasPressure != 0)
        AddReportValueLine(table, CStr(kIdsMaterialPressure), pressure);
    AddReportValueLine(table, CStr(kIdsMaterialLinearCompress), linearCompressibility);
    AddReportValueLine(table, CStr(kIdsMaterialQuadraticCompress), quadraticCompressibility);
    return table.GetTable();
}

bool CT2MaterialProp::OpenEditor(HWND parent) {
    // A null window or one that is not a CContainer fails the cast. Measuring the template first
    // keeps the editor from being created without it.
    auto* container = dynamic_cast<CContainer*>(parent);
    if (!container || !MeasureDialogTemplate(CMaterialEditor::kTemplate).ok)
        return false;
    new CMaterialEditor(CMaterialEditor::kTemplate, this, container);
    return true;
}
