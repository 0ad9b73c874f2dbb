#pragma once
// A polynomial y(x) = sum of c_i * x^p_i that may continue as a straight line below a low and
// above a high limit (mode 1: the value at the limit, mode 2: the tangent there).
#include "core/numeric/NumArray.h"

#include <cstdint>
#include <iosfwd>

class CPolynomial {
public:
    enum : std::uint16_t { kContinueNone = 0, kContinueConstant = 1, kContinueTangent = 2 };

    CPolynomial() = default;
    CPolynomial(const CPolynomial&) = default;
    CPolynomial& operator=(const CPolynomial&) = default;
    // c0 + c1 x.
    CPolynomial(double c0, double c1);
    // c0 + c1 x + c2 x^2.
    CPolynomial(double c0, double c1, double c2);

    double GetCoefficient(std::uint16_t power) const;
    std::uint16_t GetDegree() const;

    double Value(double x) const;
    double Derivative(double x) const;
    // Value with the continuation lines applied beyond the limits.
    double Evaluate(double x) const;

    // Tag 1: the powers and the coefficients.
    bool Write(std::ostream& os) const;
    // Tag 2: the plain form followed by both continuations.
    bool WriteExtended(std::ostream& os) const;
    // Either form; the plain one turns the continuations off. Any other tag fails the stream.
    bool Read(std::istream& is);

private:
    std::uint32_t TermCount() const;
    bool ReadPlain(std::istream& is);
    bool ReadContinuations(std::istream& is);
    void ComputeContinuations();

    CWordArray m_powers;
    CNumArray m_coefficients;
    std::uint16_t m_lowMode = kContinueNone;
    double m_lowLimit = 0;
    std::uint16_t m_highMode = kContinueNone;
    double m_highLimit = 0;
    double m_lowSlope = 0;
    double m_lowIntercept = 0;
    double m_highSlope = 0;
    double m_highIntercept = 0;
};
