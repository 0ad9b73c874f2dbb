/*
 * Evaluates a polynomial held as parallel arrays of powers and coefficients, with optional
 * straight lines beyond a low and a high limit, and stores it in a plain or an extended tagged
 * form. Evaluate relies on slopes and intercepts that ComputeContinuations derives, so that must
 * run after the terms, modes or limits change; Read does so itself.
 */
#include "core/numeric/Polynomial.h"

#include "core/data/ByteStream.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

namespace {

constexpr std::uint8_t kPlainTag = 1;
constexpr std::uint8_t kExtendedTag = 2;

} // namespace

CPolynomial::CPolynomial(double c0, double c1) : m_powers{0, 1}, m_coefficients{c0, c1} {}

CPolynomial::CPolynomial(double c0, double c1, double c2) : m_powers{0, 1, 2}, m_coefficients{c0, c1, c2} {}

// A damaged stream may store fewer coefficients than powers; the terms without a partner are
// ignored rather than read past the end.
std::uint32_t CPolynomial::TermCount() const {
    return std::min(m_powers.GetCount(), m_coefficients.GetCount());
}

double CPolynomial::GetCoefficient(std::uint16_t power) const {
    for (std::uint32_t i = 0; i < TermCount(); ++i) {
        // The first term with this power answers, whereas Value adds up all terms, repeated powers
        // included.
        if (m_powers[i] == power)
            return m_coefficients[i];
    }
    return 0.0;
}

std::uint16_t CPolynomial::GetDegree() const {
    std::uint16_t degree = 0;
    for (std::uint16_t power : m_powers)
        degree = std::max(degree, power);
    return degree;
}

double CPolynomial::Value(double x) const {
    double sum = 0;
    for (std::uint32_t i = 0; i < TermCount(); ++i) {
        if (m_powers[i] == 0)
            sum += m_coefficients[i];
        else
            sum += m_coefficients[i] * std::pow(x, m_powers[i]);
    }
    return sum;
}

double CPolynomial::Derivative(double x) const {
    double sum = 0;
    for (std::uint32_t i = 0; i < TermCount(); ++i) {
        // Constant terms are skipped: at x = 0 they would give 0 * pow(0, -1), which is NaN rather
        // than 0.
        if (m_powers[i] >= 1)
            sum += m_powers[i] * m_coefficients[i] * std::pow(x, m_powers[i] - 1);
    }
    return sum;
}

double CPolynomial::Evaluate(double x) const {
    // The low side is tested first, so it wins should the two ranges overlap. A NaN x fails both
    // comparisons and goes to Value.
    if (m_lowMode != kContinueNone && x <= m_lowLimit)
        return m_lowSlope * x + m_lowIntercept;
    if (m_highMode != kContinueNone && x >= m_highLimit)
        return m_highSlope * x + m_highIntercept;
    return Value(x);
}

void CPolynomial::ComputeContinuations() {
    m_lowSlope = m_lowIntercept = m_highSlope = m_highIntercept = 0;
    if (m_lowMode != kContinueNone) {
        // Any mode but none and tangent gets slope 0, which holds the value at the limit. For 1 +
        // x^2 with a tangent at 2 the slope is 4 and the intercept 5 - 2 * 4 = -3, so the line
        // meets the curve at 5.
        m_lowSlope = m_lowMode == kContinueTangent ? Derivative(m_lowLimit) : 0.0;
        m_lowIntercept = Value(m_lowLimit) - m_lowLimit * m_lowSlope;
    }
    if (m_highMode != kContinueNone) {
        m_highSlope = m_highMode == kContinueTangent ? Derivative(m_highLimit) : 0.0;
        m_highIntercept = Value(m_highLimit) - m_highLimit * m_highSlope;
    }
}

bool CPolynomial::Write(std::ostream& os) const {
    NStream::Write(os, kPlainTag);
    m_powers.Write(os);
    m_coefficients.Write(os);
    return static_cast<bool>(os);
}

bool CPolynomial::WriteExtended(std::ostream& os) const {
    NStream::Write(os, kExtendedTag);
    // Write puts its own plain tag after the extended one, which is why Read goes through
    // ReadPlain to consume that second tag.
    Write(os);
    NStream::Write(os, m_lowMode);
    NStream::Write(os, m_lowLimit);
    NStream::Write(os, m_highMode);
    NStream::Write(os, m_highLimit);
    return static_cast<bool>(os);
}

bool CPolynomial::ReadPlain(std::istream& is) {
    std::uint8_t tag = 0;
    if (!NStream::Read(is, tag))
        return false;
    if (tag != kPlainTag) {
        is.setstate(std::ios::failbit);
        return false;
    }
    // The powers are replaced before the coefficients are read, so a failure in between leaves new
    // powers beside the old coefficients.
    return m_powers.Read(is) && m_coefficients.Read(is);
}

bool CPolynomial::ReadContinuations(std::istream& is) {
    return NStream::Read(is, m_lowMode) && NStream::Read(is, m_lowLimit) && NStream::Read(is, m_highMode) &&
           NStream::Read(is, m_highLimit);
}

bool CPolynomial::Read(std::istream& is) {
    std::uint8_t tag = 0;
    bool ok = NStream::Read(is, tag);
    if (ok && tag == kPlainTag) {
        ok = m_powers.Read(is) && m_coefficients.Read(is);
        // The plain form carries no modes, so those from an earlier state must not survive; the
        // limits then have no effect.
        m_lowMode = m_highMode = kContinueNone;
    } else if (ok && tag == kExtendedTag) {
        ok = ReadPlain(is) && ReadContinuations(is);
    } else if (ok) {
        is.setstate(std::ios::failbit);
        ok = false;
    }
    // The lines are not stored but derived again, also after a failed read, so that they match
    // whatever terms and modes are now held.
    ComputeContinuations();
    return ok;
}
