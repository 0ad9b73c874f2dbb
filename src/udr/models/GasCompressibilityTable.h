#pragma once
// A gas's compressibility as a table over a row axis and a temperature axis, two saturation-
// pressure curves over the temperatures and two further curves, with their interpolation. Gas
// descriptions store it; the tables come from other programs of the lab, so the reader takes
// every older version and trusts none of the sizes it is given.
#include "core/text/Str.h"
#include "udr/models/DoubleArray.h"
#include "udr/models/DoubleMatrix.h"
#include "udr/models/GasCompressibilityBase.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>

class CGasCompressibilityTable : public CGasCompressibilityBase {
public:
    static constexpr std::uint8_t kVersion = 6;

    CGasCompressibilityTable() = default;
    CGasCompressibilityTable(const CGasCompressibilityTable&) = default;
    CGasCompressibilityTable& operator=(const CGasCompressibilityTable&) = default;
    ~CGasCompressibilityTable() override = default;

    // An empty table with the default scalars.
    void Clear();
    // Any version byte: items a version lacks keep their defaults, a version above the newest is
    // read as the newest. A table whose row or temperature axis holds two equal neighbours is
    // refused (the interpolation divides by their step). A failed read leaves the table cleared.
    // The name is not stored and stays.
    bool Read(std::istream& is);
    // Always the newest version.
    bool Write(std::ostream& os) const;
    std::size_t GetSize() const;

    // Both interpolations stay inside what the table and the curves hold: a value missing for
    // the interval found counts as no value, whatever the axes promise.
    double GetCompressibility(double row, double temperature) const override;
    bool GetSaturationPressure(double& out, double temperature, bool useCurve2) const override;
    bool GetSaturationTemperature(double& out, double pressure, bool preferCurve2) const override;
    // Linear in the fourth curve's first run of positive values, held at its first value below
    // the run; 0 above the run or without one.
    double GetCurveValue(double temperature) const override;
    double GetScalar1() const override { return m_scalar1; }
    double GetHighestTemperature() const override { return m_highestTemperature; }
    double GetHighestPressure() const override { return m_highestPressure; }
    double GetScalar8() const override { return m_scalar8; }

    // The interval [axis[i], axis[i+1]] holding x, searched from hint; the first or last
    // interval for x outside the axis, 0 for an axis of fewer than two values.
    static std::uint32_t FindInterval(double x, const CDoubleArray& axis, std::uint32_t hint);
    // The line ln p = A + B/T through the points i and i+1 of two curves; false when they do
    // not make one.
    static bool LogLinearCoefficients(std::uint32_t i, const CDoubleArray& pressures,
                                      const CDoubleArray& temperatures, double& a, double& b);

    double GetScalar2() const { return m_scalar2; }
    std::int32_t GetScalar3() const { return m_scalar3; }
    double GetScalar4() const { return m_scalar4; }
    double GetScalar5() const { return m_scalar5; }
    double GetScalar9() const { return m_scalar9; }
    const CDoubleArray& GetRowAxis() const { return m_rowAxis; }
    const CDoubleArray& GetTemperatures() const { return m_temperatures; }
    const CDoubleArray& GetSaturationCurve1() const { return m_saturation1; }
    const CDoubleArray& GetSaturationCurve2() const { return m_saturation2; }
    const CDoubleArray& GetCurve3() const { return m_curve3; }
    const CDoubleArray& GetCurve4() const { return m_curve4; }
    // A value not above 0 means none.
    const CDoubleMatrix& GetTable() const { return m_table; }
    const CStr& GetName() const { return m_name; }
    void SetName(const CStr& name) { m_name = name; }

private:
    bool ReadItems(std::istream& is);
    double TableValue(std::uint32_t row, std::uint32_t column) const;
    double RowValue(std::uint32_t row, std::uint32_t column, double temperature) const;

    double m_scalar1 = 0;
    double m_scalar2 = 1.0;
    std::int32_t m_scalar3 = 0;
    double m_scalar4 = 0;
    double m_scalar5 = 0;
    double m_highestTemperature = 0;
    double m_highestPressure = 0;
    double m_scalar8 = 0;
    double m_scalar9 = 0;
    CDoubleArray m_rowAxis;
    // Kelvin, ascending.
    CDoubleArray m_temperatures;
    CDoubleArray m_saturation1;
    // 0 where it has no value.
    CDoubleArray m_saturation2;
    CDoubleArray m_curve3;
    CDoubleArray m_curve4;
    CDoubleMatrix m_table;
    // The intervals the last compressibility request found, where the next search starts.
    mutable std::uint32_t m_cachedRow = 0;
    mutable std::uint32_t m_cachedColumn = 0;
    CStr m_name;
};
