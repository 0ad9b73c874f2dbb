#pragma once
// What a gas description's compressibility data answer: the compressibility at a point of the
// table, the saturation pressure at a temperature and back, a value of the fourth curve, and the
// limits of the saturation curves.
class CGasCompressibilityBase {
public:
    virtual ~CGasCompressibilityBase() = default;

    // Interpolated in the table over the row axis and the temperature axis; -1 when neither
    // neighbouring row holds a value.
    virtual double GetCompressibility(double row, double temperature) const = 0;
    // False when the curve cannot answer for that temperature.
    virtual bool GetSaturationPressure(double& out, double temperature, bool useCurve2) const = 0;
    virtual bool GetSaturationTemperature(double& out, double pressure, bool preferCurve2) const = 0;
    virtual double GetCurveValue(double temperature) const = 0;
    virtual double GetScalar1() const = 0;
    virtual double GetHighestTemperature() const = 0;
    virtual double GetHighestPressure() const = 0;
    virtual double GetScalar8() const = 0;

protected:
    CGasCompressibilityBase() = default;
    CGasCompressibilityBase(const CGasCompressibilityBase&) = default;
    CGasCompressibilityBase& operator=(const CGasCompressibilityBase&) = default;
};
