#pragma once
// What the prepared data read of one sample: the collected points, the penetrometer, the mercury
// and conditions of the run, the material, the report parameters and the masses. The sample
// document hands these parts over; the prepared data keep the pointers (not owned) for their
// life, so the parts must outlive them.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

#include <functional>
#include <memory>

class CIntrusionData;
class CMaterialCompressibilityFit;
class CQuadraticFit;
class CT2AnalysisCond;
class CT2CollectedData;
class CT2MaterialProp;
class CT2PenetrometerProp;
class CT2PreparedData;
class CT2ReportParams;
class CT2Sample;
class CT2SampleInfo;
class CSampleLog;

// The fit of the report list's material-compressibility item over the data being prepared; false
// when the list holds no such item. The sample document installs the one of its report options
// (MakeCompressibilityFitter).
using CompressibilityFitter = std::function<bool(const CT2PreparedData& data, CQuadraticFit& fit)>;

// Fits a copy of the item on data set 0 of the prepared data (pressures and the volumes before the
// compressibility correction), as the reduction asks when the report parameters take the
// coefficients from the item.
CompressibilityFitter MakeCompressibilityFitter(const CMaterialCompressibilityFit& item);

struct SPreparedSource {
    const CIntrusionData* points = nullptr;
    // Points measured by the low-pressure part of the run, at the start of the table.
    WORD lowPressurePointCount = 0;
    const CT2PenetrometerProp* penetrometer = nullptr;
    const CT2AnalysisCond* conditions = nullptr;
    // The mercury density of this run (the density table's at the recorded temperature, or fixed).
    double mercuryDensity = 0;
    const CT2MaterialProp* material = nullptr;
    const CT2ReportParams* reportParams = nullptr;
    const CSampleLog* log = nullptr;
    double sampleMass = 0;
    double assemblyMass = 0;
    CStr description;
    short sampleStatus = 0;
    CFileSpec file;
    // The sample document the parts belong to, when they came from one (its report list gives
    // the items further prepared data are built for); null for parts put together by hand.
    const CT2Sample* sample = nullptr;
    CompressibilityFitter compressibilityFit;
    // What the pointers above point into, when the prepared data must keep it alive themselves
    // (a sample opened only to prepare it); empty when the caller keeps the parts.
    std::shared_ptr<const void> owner;
};

// The parts of a sample's subsets. The collected data's penetrometer, the sample information's
// masses, material and description, the conditions' mercury at the run's temperature.
SPreparedSource MakePreparedSource(const CT2CollectedData& collected, const CT2SampleInfo& info,
                                   const CT2AnalysisCond& conditions, const CT2ReportParams& params);

// The range a report item asks the prepared data for: kind 0 pressures, 1 pore sizes, 2 particle
// sizes, each pair in the item's order.
struct SGraphRange {
    WORD kind = 0;
    double pressure[2] = {0.1, 61000.0};
    double poreSize[2] = {0, 0};
    double particleSize[2] = {0, 0};
};
