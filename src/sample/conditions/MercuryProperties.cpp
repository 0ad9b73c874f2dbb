/*
 * Keeps the mercury values and the density table together, stores them as one versioned record,
 * chooses the density for a calculation and writes the report text. ReadBody accepts shorter,
 * older layouts and fills in what they lack, while WriteBody writes only the full current layout.
 * A change to the record therefore touches both methods, the version and the size. The density
 * source decides both which density is handed out and which one the report prints.
 */
#include "sample/conditions/MercuryProperties.h"

#include "core/data/ByteStream.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "sample/conditions/ReportValueLine.h"
#include "sample/conditions/SampleStrings.h"

CMercuryProperties::CMercuryProperties() {
    // The density table has filled itself with its defaults when it was made.
    SetValueDefaults();
}

void CMercuryProperties::SetDefaults() {
    m_densityTable.SetDefaults();
    SetValueDefaults();
}

void CMercuryProperties::SetValueDefaults() {
    m_advancingAngle = DContactAngle();
    m_recedingAngle = DContactAngle();
    m_surfaceTension = DHgSurfaceTension();
    m_densitySource = DENSITY_FROM_TABLE;
    m_density = DHgDensity();
    m_linear = DLinearCompressibility();
    m_quadratic = DQuadraticCompressibility();
}

WORD CMercuryProperties::ReadBody(std::istream& is) {
    // The version decides which fields are in the stream: the compressibilities from version 2,
    // the density source, its padding and the table from version 3.
    const BYTE version = GetVersionByte();
    double advancing = 0;
    double receding = 0;
    double tension = 0;
    if (!NStream::Read(is, advancing) || !NStream::Read(is, receding) || !NStream::Read(is, tension))
        return 0;
    // A record below version 3 names no source and is taken to use its fixed density, whereas a
    // new object starts with the table.
    WORD source = DENSITY_FIXED;
    // Read only to step over the zero word that WriteBody puts after the source.
    WORD pad = 0;
    if (version >= 3 && !(NStream::Read(is, source) && NStream::Read(is, pad)))
        return 0;
    double density = 0;
    if (!NStream::Read(is, density))
        return 0;
    // The table is read into a copy, so that a failure leaves nothing half read behind.
    CMercuryDensityTable table;
    // Below version 3 the copy still has the built-in rows from its constructor, and these replace
    // the member's rows further down.
    if (version >= 3 && table.Read(is) == 0)
        return 0;
    // Version 1 records have no compressibilities, so the formatter defaults stand in for them.
    double linear = DLinearCompressibility::Formatter().GetDefault();
    double quadratic = DQuadraticCompressibility::Formatter().GetDefault();
    if (version >= 2 && !(NStream::Read(is, linear) && NStream::Read(is, quadratic)))
        return 0;
    // From here on nothing can return 0, so the members change only after the whole body has been
    // read.
    m_advancingAngle.SetValue(advancing);
    m_recedingAngle.SetValue(receding);
    m_surfaceTension.SetValue(tension);
    m_densitySource = source;
    m_density.SetValue(density);
    m_densityTable = table;
    m_linear.SetValue(linear);
    m_quadratic.SetValue(quadratic);
    return 1;
}

WORD CMercuryProperties::WriteBody(std::ostream& os) {
    NStream::Write(os, m_advancingAngle.GetValue());
    NStream::Write(os, m_recedingAngle.GetValue());
    NStream::Write(os, m_surfaceTension.GetValue());
    NStream::Write(os, m_densitySource);
    // Without this word ReadBody would take the first two bytes of the density as padding and
    // misread all that follows.
    NStream::Write(os, WORD{0});
    NStream::Write(os, m_density.GetValue());
    // The table sits between the density and the compressibilities, where ReadBody looks for it.
    if (m_densityTable.Write(os) == 0)
        return 0;
    NStream::Write(os, m_linear.GetValue());
    NStream::Write(os, m_quadratic.GetValue());
    return os ? 1 : 0;
}

DHgDensity CMercuryProperties::GetMercuryDensity(bool temperatureRecorded,
                                                 const DHGTemperature& temperature) const {
    // The fixed density also serves a run with the table as source but no recorded temperature, so
    // it matters under either source.
    if (m_densitySource == DENSITY_FROM_TABLE && temperatureRecorded)
        return m_densityTable.DensityAtTemperature(temperature);
    return m_density;
}

bool CMercuryProperties::operator==(const CMercuryProperties& other) const {
    // The fixed density and the table both count whatever the source is, so two objects can be
    // unequal through a value that neither is using.
    return SameEditText(m_advancingAngle, other.m_advancingAngle) &&
           SameEditText(m_recedingAngle, other.m_recedingAngle) &&
           SameEditText(m_surfaceTension, other.m_surfaceTension) &&
           m_densitySource == other.m_densitySource && SameEditText(m_density, other.m_density) &&
           m_densityTable == other.m_densityTable && SameEditText(m_linear, other.m_linear) &&
           SameEditText(m_quadratic, other.m_quadratic);
}

CReportDataItemBase* CMercuryProperties::AppendReportText(CReportTypeData* reportType, CReportModel* model,
                                                          CReportDataItemBase* previous) const {
    CSummaryTableBuilder table(reportType, previous, CStr(kIdsMercuryTitle), 75, 775, model);
    AddReportValueLine(table, CStr(kIdsAdvancingAngle), m_advancingAngle);
    AddReportValueLine(table, CStr(kIdsRecedingAngle), m_recedingAngle);
    AddReportValueLine(table, CStr(kIdsSurfaceTension), m_surfaceTension);
    table.AddRowIds(kIdsDensitySource, kIdsDensitySource0 + (m_densitySource == DENSITY_FIXED ? 0 : 1));
    // The fixed density is printed only when it is in use; otherwise the density table follows the
    // summary.
    if (m_densitySource == DENSITY_FIXED)
        AddReportValueLine(table, CStr(kIdsDensity), m_density);
    AddReportValueLine(table, CStr(kIdsLinearCompress), m_linear);
    AddReportValueLine(table, CStr(kIdsQuadraticCompress), m_quadratic);
    CReportDataItemBase* last = table.GetTable();
    // The summary becomes the previous item of the density table, and the item built last is
    // returned so that the caller can continue from it.
    if (m_densitySource == DENSITY_FROM_TABLE)
        last = m_densityTable.AppendReportText(reportType, model, last);
    return last;
}
