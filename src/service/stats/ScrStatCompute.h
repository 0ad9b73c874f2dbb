#pragma once
// The computations the statistics items and the summary variables share, free of windows: one
// variable's statistics over a recorded table, and the straight-line fit of one recorded quantity
// against time or another variable with its fifteen quantities.
#include "core/numeric/LinearFit.h"
#include "core/numeric/RunningStats.h"
#include "platform/runtime/WinTypes.h"
#include "service/report/ScrRptItemBase.h"

class CScrCollTableData;
class CScr1DComboBoxData;
class CScr2DComboBoxData;

// A statistic that cannot be formed: the smallest positive normal double.
inline constexpr double kScrStatMarker = 2.2250738585072014e-308;

inline constexpr int kScr1DStatCount = 7;
inline constexpr int kScr2DStatCount = 15;

// Adds every value of the column to the statistics and raises the spread to the largest change
// within a window of the minutes. A column the records do not carry adds nothing.
void AccumulateColumn1D(CRunningStats& stats, WORD column, CScrCollTableData& table, double& spread,
                        WORD windowMinutes);
// Statistic i (0 mean to 6 largest change); ok false and 0 above 6. A statistic of a column that
// holds a value that is not finite is not a number: it cannot be evaluated (the elapsed time, which
// reads only the time stamps, stays).

double ComputeStatistic1D(DWORD i, CRunningStats& stats, CScrCollTableData& table, double spread, bool& ok);
// Whole minutes from the first to the last record; 31 s and more count as a minute.
DWORD ElapsedMinutes(CScrCollTableData& table);
// The value in the chosen unit of the variable.
double ScaleToUnitChoice(int variant, double value, const CScr1DComboBoxData& choice);
// The factor of a variable's unit choice; 1 when it has none.
double UnitChoiceFactor(WORD variable, int variant, WORD unitChoice);
// The units string of a variable's unit choice, or its own units string without choices.
WORD UnitsLabelId(WORD variable, int variant, WORD unitChoice);

// What the two-variable computations ask of their settings.
class C2DCommonDataInterface {
public:
    virtual ~C2DCommonDataInterface() = default;
    virtual double GetRangeMax() const = 0;
    virtual double GetRangeMin() const = 0;
    // 0 the record's time in minutes, 1 the minutes since the first record, else the x variable.
    virtual short GetXMode() const = 0;
    virtual const WORD* GetXVariable() const = 0;
    virtual const WORD* GetYVariable() const = 0;
    virtual short IsRangeRestricted() const = 0;
};

// The band and extremes the second pass finds.
struct SScr2DExtremes {
    double relativeDeviation = 0; // largest |y - fit| / fit where the fit is positive
    double difference = 0;        // largest |x - y|
    double y10 = 0;               // y at 10 % of the y range
    double y90 = 0;               // y at 90 % of the y range
    double range = 0;             // the y range
};

// Where x and y are in the records; a variable the recording does not hold has no column.
struct SScr2DColumns {
    bool xIsTime = true;
    bool xFound = true;
    bool yFound = false;
    std::size_t x = 0;
    std::size_t y = 0;
    bool CanRead() const { return yFound && (xIsTime || xFound); }
};
SScr2DColumns Find2DColumns(const CScrRecording* recording, const C2DCommonDataInterface& settings);

void AccumulateFit2D(const CScrRecording* recording, CScrCollTableData& table, CLinearFit& fit,
                     CRunningStats& xStats, CRunningStats& yStats, const C2DCommonDataInterface& settings);
// The band from the y statistics of the first pass: y10, y90 and the range; the deviations 0.
SScr2DExtremes Make2DBand(const CRunningStats& yStats);
void AccumulateDeviations2D(const CScrRecording* recording, CScrCollTableData& table, const CLinearFit& fit,
                            CLinearFit& bandFit, SScr2DExtremes& extremes,
                            const C2DCommonDataInterface& settings);
// Quantity n (0 to 14); ok false and 0 beyond; fitBased for the quantities that need two fit points.
// A quantity over a point with a coordinate that is not finite is not a number: it cannot be
// evaluated (the x and y extremes and spreads look only at their own column). So is a quantity
// whose divisor is zero (CanForm2D).
bool CanForm2D(DWORD n, const CLinearFit& fit, const CLinearFit& bandFit);

double ComputeStatistic2D(DWORD n, const CLinearFit& fit, const CLinearFit& bandFit,
                          const CRunningStats& xStats, const CRunningStats& yStats,
                          const SScr2DExtremes& extremes, bool& ok, bool& fitBased);

// How a quantity scales and is formatted by default.
enum class EScr2DKind { kSlope, kY, kX, kNone };
EScr2DKind Get2DKind(int n);
bool Is2DJudged(int n);
bool Is2DFitBased(int n);
// The quantity in the unit choices of the pair.
double ScaleQuantity(int variant, DWORD n, double value, const CScr2DComboBoxData& pair);
