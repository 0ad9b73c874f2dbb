/*
 * Covers the numeric helpers: counted arrays, polynomials, running statistics and a least-squares
 * line. The arrays and polynomials are checked byte by byte as well as by value, since a
 * polynomial's stream is built from two counted arrays. ExtendedRecord assembles a polynomial with
 * chosen behaviour beyond its limits, and ReadPolynomial turns it into an object to evaluate. The
 * statistics and fit tests run tables of small cases that can be worked out by hand, plus inputs
 * where rounding could produce a false result.
 */
#include "core/data/ByteStream.h"
#include "core/numeric/LinearFit.h"
#include "core/numeric/NumArray.h"
#include "core/numeric/Polynomial.h"
#include "core/numeric/RunningStats.h"

#include "support/StreamBytes.h"
#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

template <class T> std::string Written(const T& value) {
    std::ostringstream os;
    EXPECT_TRUE(value.Write(os));
    return os.str();
}

// The extended polynomial record: tag 2, the plain form, then both continuations.
std::string ExtendedRecord(std::initializer_list<std::uint16_t> powers,
                           std::initializer_list<double> coefficients, std::uint16_t lowMode, double lowLimit,
                           std::uint16_t highMode, double highLimit) {
    // Assembled by hand, so the tests do not depend on WriteExtended to produce their input and
    // can check its output against these bytes.
    std::ostringstream os;
    NStream::Write(os, std::uint8_t{2});
    NStream::Write(os, std::uint8_t{1});
    NStream::Write(os, static_cast<std::uint32_t>(powers.size()));
    for (auto p : powers)
        NStream::Write(os, p);
    NStream::Write(os, static_cast<std::uint32_t>(coefficients.size()));
    for (auto c : coefficients)
        NStream::Write(os, c);
    // Mode 0 leaves an end alone, 1 holds the value at the limit and 2 follows the tangent there.
    // These four fields take 2 + 8 + 2 + 8 = 20 bytes.
    NStream::Write(os, lowMode);
    NStream::Write(os, lowLimit);
    NStream::Write(os, highMode);
    NStream::Write(os, highLimit);
    return os.str();
}

CPolynomial ReadPolynomial(const std::string& bytes, bool expectOk = true) {
    std::istringstream is(bytes);
    CPolynomial p;
    EXPECT_EQ(p.Read(is), expectOk);
    return p;
}

} // namespace

// --- counted arrays ---

TEST(NumArray, SetCountKeepsStorageWhenItFitsAndReallocatesOtherwise) {
    // Capacity and count both start at 4. Lowering the count to 2 keeps the storage, so raising it
    // again finds the 7 still in place.
    CNumArray a(4);
    a[3] = 7;
    a.SetCount(2);
    EXPECT_EQ(a.GetCount(), 2u);
    EXPECT_EQ(a.GetCapacity(), 4u);
    a.SetCount(4);
    EXPECT_EQ(a[3], 7) << "only the count changed";
    // 5 exceeds the capacity of 4, so new zeroed storage replaces the old one; Resize is the call
    // that keeps elements.
    a.SetCount(5);
    EXPECT_EQ(a.GetCapacity(), 5u);
    EXPECT_EQ(a[3], 0) << "a reallocation does not keep the contents";
    // A count of zero releases the storage, whereas other counts that fit keep it.
    a.SetCount(0);
    EXPECT_EQ(a.GetCapacity(), 0u);
    EXPECT_EQ(a.GetData(), nullptr);
}

// Growing from 3 to 5 keeps 1, 2, 3 and zeroes the new slots.
TEST(NumArray, ResizeKeepsTheElements) {
    CIntArray a{1, 2, 3};
    a.Resize(5);
    ASSERT_EQ(a.GetCount(), 5u);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[2], 3);
    EXPECT_EQ(a[4], 0);
    a.Resize(1);
    EXPECT_EQ(a[0], 1);
}

// The source has room for 10 but a count of 2; the copy allocates for the 2 elements alone.
TEST(NumArray, CopyTakesCountAndElements) {
    CNumArray a(10);
    a.SetCount(2);
    a[0] = 1.5;
    a[1] = -2;
    CNumArray b(a);
    EXPECT_EQ(b.GetCount(), 2u);
    EXPECT_EQ(b.GetCapacity(), 2u);
    EXPECT_EQ(b[1], -2);
    b = CNumArray{};
    EXPECT_TRUE(b.IsEmpty());
    a.Free();
    EXPECT_EQ(a.GetCount(), 0u);
    EXPECT_EQ(a.GetCapacity(), 0u);
}

// The count takes four bytes in each form, then the elements take 2, 4 or 8 bytes, low byte first:
// 0x0203 becomes 03 02.
TEST(NumArray, StreamFormHasTheElementWidthOfItsType) {
    EXPECT_EQ(Written(CWordArray{1, 0x0203}), Bytes({2, 0, 0, 0, 1, 0, 3, 2}));
    EXPECT_EQ(Written(CIntArray{-2}), Bytes({1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Written(CNumArray{1.0}), Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    EXPECT_EQ(Written(CNumArray{}), Bytes({0, 0, 0, 0}));
}

// Doubles are stored bit for bit, so exact comparison is right even for 0.1. The tail value shows
// that the read stops after 4 + 3 * 8 bytes.
TEST(NumArray, RoundTripKeepsValuesAndTheFollowingData) {
    const CNumArray original{0.1, -3e300, 42};
    std::stringstream s;
    original.Write(s);
    NStream::Write(s, std::uint16_t{0xBEEF});
    CNumArray back{9};
    ASSERT_TRUE(back.Read(s));
    ASSERT_EQ(back.GetCount(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(back[i], original[i]);
    std::uint16_t tail = 0;
    EXPECT_TRUE(NStream::Read(s, tail));
    EXPECT_EQ(tail, 0xBEEF);
}

// The count is refused before the array is touched, so the old element 5 survives.
TEST(NumArray, CountAboveTenMillionFailsTheStreamAndReadsNothingMore) {
    std::istringstream is(Bytes({0x81, 0x96, 0x98, 0x00, 1, 2, 3, 4})); // 10,000,001
    CNumArray a{5};
    EXPECT_FALSE(a.Read(is));
    EXPECT_TRUE(is.fail());
    ASSERT_EQ(a.GetCount(), 1u);
    EXPECT_EQ(a[0], 5);
}

// This count is exactly at the limit and passes that check. It fails because 80,000,000 bytes
// would be needed and 8 are left.
TEST(NumArray, CountBeyondTheRemainingBytesFailsBeforeAllocating) {
    std::istringstream is(Bytes({0x80, 0x96, 0x98, 0x00, 1, 2, 3, 4, 5, 6, 7, 8})); // 10,000,000
    CNumArray a;
    EXPECT_FALSE(a.Read(is));
    EXPECT_TRUE(is.fail());
    EXPECT_TRUE(a.IsEmpty());
}

// Two elements need 4 bytes and 3 are there. The first element is complete, yet it is not kept.
TEST(NumArray, TruncatedElementsFail) {
    std::istringstream is(Bytes({2, 0, 0, 0, 1, 0, 2}));
    CWordArray a;
    EXPECT_FALSE(a.Read(is));
    EXPECT_TRUE(a.IsEmpty());
}

// --- polynomial ---

TEST(Polynomial, CoefficientsDegreeValueAndDerivative) {
    // Arguments are the coefficients of rising powers: 1 - 2x + 0.5x². At 4 this gives 1 - 8 + 8 =
    // 1 with slope -2 + 4 = 2, and a power that is not present has coefficient 0.
    const CPolynomial p(1, -2, 0.5);
    EXPECT_EQ(p.GetCoefficient(0), 1);
    EXPECT_EQ(p.GetCoefficient(2), 0.5);
    EXPECT_EQ(p.GetCoefficient(3), 0);
    EXPECT_EQ(p.GetDegree(), 2);
    EXPECT_EQ(p.Value(4), 1 - 8 + 8);
    EXPECT_EQ(p.Derivative(4), -2 + 4);
    EXPECT_EQ(p.Evaluate(100), p.Value(100)) << "no continuations by default";
    EXPECT_EQ(CPolynomial().GetDegree(), 0);
    EXPECT_EQ(CPolynomial().Value(3), 0);
    EXPECT_EQ(CPolynomial(3, 2).Value(5), 13);
}

TEST(Polynomial, PlainFormBytes) {
    // Tag 1, then a counted array of the powers 0 and 1, then a counted array of the coefficients
    // 1.0 and 2.0: 29 bytes.
    EXPECT_EQ(Written(CPolynomial(1, 2)), Bytes({1, 2, 0, 0, 0, 0, 0,    1,    0, 2, 0, 0, 0, //
                                                 0, 0, 0, 0, 0, 0, 0xF0, 0x3F,                //
                                                 0, 0, 0, 0, 0, 0, 0,    0x40}));
}

TEST(Polynomial, ExtendedFormWrapsThePlainForm) {
    const CPolynomial p(1, 2);
    std::ostringstream os;
    ASSERT_TRUE(p.WriteExtended(os));
    // The twenty zero bytes are two modes of 0 and two limits of 0.0, so both ends are off.
    EXPECT_EQ(os.str(), std::string(1, '\2') + Written(p) + std::string(20, '\0'));
    EXPECT_EQ(os.str(), ExtendedRecord({0, 1}, {1, 2}, 0, 0, 0, 0));
}

// The curve is 1 + x² with a limit at 2, where it is 5. Without the continuation, 3 would give 10.
TEST(Polynomial, HighConstantContinuationHoldsTheValueAtTheLimit) {
    const CPolynomial p = ReadPolynomial(ExtendedRecord({0, 1, 2}, {1, 0, 1}, 0, 0, 1, 2));
    EXPECT_EQ(p.Evaluate(1), 2);
    EXPECT_EQ(p.Evaluate(2), 5);
    EXPECT_EQ(p.Evaluate(3), 5);
    EXPECT_EQ(p.Evaluate(1000), 5);
    EXPECT_EQ(p.Evaluate(-3), 10) << "the low end is off";
}

TEST(Polynomial, HighTangentContinuationFollowsTheTangent) {
    const CPolynomial p = ReadPolynomial(ExtendedRecord({0, 1, 2}, {1, 0, 1}, 0, 0, 2, 2));
    // Tangent at 2: slope 4 through (2, 5).
    EXPECT_EQ(p.Evaluate(3), 9);
    // 5 + 4 * 8 = 37. The next point, 1.5, lies below the limit and follows the curve: 1 + 2.25.
    EXPECT_EQ(p.Evaluate(10), 37);
    EXPECT_EQ(p.Evaluate(1.5), 3.25);
}

// The curve is x² with its limit at -1. The constant form stays at 1 below it, the tangent gives 1
// + (-2) * (-2) = 5 at -3, and -0.5 lies inside and gives 0.25.
TEST(Polynomial, LowContinuationsApplyAtAndBelowTheLimit) {
    const CPolynomial constant = ReadPolynomial(ExtendedRecord({2}, {1}, 1, -1, 0, 0));
    EXPECT_EQ(constant.Evaluate(-1), 1);
    EXPECT_EQ(constant.Evaluate(-5), 1);
    EXPECT_EQ(constant.Evaluate(-0.5), 0.25);
    const CPolynomial tangent = ReadPolynomial(ExtendedRecord({2}, {1}, 2, -1, 0, 0));
    EXPECT_EQ(tangent.Evaluate(-3), 5) << "slope -2 through (-1, 1)";
}

TEST(Polynomial, ExtendedRoundTripKeepsTheContinuations) {
    const CPolynomial p = ReadPolynomial(ExtendedRecord({0, 3}, {0.5, 2}, 2, -1, 1, 1));
    std::stringstream s;
    ASSERT_TRUE(p.WriteExtended(s));
    CPolynomial back;
    ASSERT_TRUE(back.Read(s));
    // One point below, one between and one above the limits, plus both limits. For 0.5 + 2x³ the
    // tangent gives -19.5 at -4, and the constant gives 2.5 at 7.
    for (double x : {-4.0, -1.0, 0.25, 1.0, 7.0})
        EXPECT_EQ(back.Evaluate(x), p.Evaluate(x)) << x;
}

// Reads the plain form into the same object, which must drop the continuations it already has: 3
// goes from 5 back to 10, and -1 gives 2 instead of the held 1.
TEST(Polynomial, PlainFormReadBackHasNoContinuations) {
    CPolynomial p = ReadPolynomial(ExtendedRecord({0, 1, 2}, {1, 0, 1}, 1, 0, 1, 2));
    ASSERT_EQ(p.Evaluate(3), 5);
    std::istringstream is(Written(p));
    ASSERT_TRUE(p.Read(is));
    EXPECT_EQ(p.Evaluate(3), 10);
    EXPECT_EQ(p.Evaluate(-1), 2);
}

TEST(Polynomial, CopyKeepsTheContinuations) {
    const CPolynomial p = ReadPolynomial(ExtendedRecord({0, 1, 2}, {1, 0, 1}, 0, 0, 1, 2));
    const CPolynomial copy(p);
    EXPECT_EQ(copy.Evaluate(3), 5);
    CPolynomial assigned;
    assigned = p;
    EXPECT_EQ(assigned.Evaluate(3), 5);
}

TEST(Polynomial, BadTagsFailTheStream) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Cutting at 20 bytes ends the record exactly after the coefficient: the plain form inside is
    // complete and the continuations are absent altogether.
    const Case cases[] = {
        {"unknown tag", Bytes({3, 0, 0, 0, 0})},
        {"extended form without its plain tag", Bytes({2, 2, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"count above the limit", Bytes({1, 0x81, 0x96, 0x98, 0x00})},
        {"truncated continuations", ExtendedRecord({0}, {1}, 1, 0, 1, 0).substr(0, 20)},
        {"empty stream", ""},
    };
    for (const Case& c : cases) {
        std::istringstream is(c.bytes);
        CPolynomial p;
        EXPECT_FALSE(p.Read(is)) << c.name;
        EXPECT_TRUE(is.fail()) << c.name;
    }
}

// Three powers but two coefficients: the power 2 has no partner and is ignored, which leaves 4 +
// 3x, or 10 at 2.
TEST(Polynomial, MismatchedArraysUseOnlyTheCompleteTerms) {
    std::ostringstream os;
    NStream::Write(os, std::uint8_t{1});
    CWordArray{0, 1, 2}.Write(os);
    CNumArray{4, 3}.Write(os);
    const CPolynomial p = ReadPolynomial(os.str());
    EXPECT_EQ(p.Value(2), 10);
    EXPECT_EQ(p.GetCoefficient(2), 0);
}

// --- running statistics ---

TEST(RunningStats, EmptyAccumulator) {
    // The minimum starts at the largest double and the maximum at its negative, so the first value
    // added replaces both. Mean, deviation and CV are 0 instead of a division by zero.
    CRunningStats s;
    EXPECT_EQ(s.GetCount(), 0);
    EXPECT_EQ(s.GetMean(), 0);
    EXPECT_EQ(s.GetStdDev(), 0);
    EXPECT_EQ(s.GetCV(), 0);
    EXPECT_EQ(s.GetMin(), 1.7976931348623157e308);
    EXPECT_EQ(s.GetMax(), -1.7976931348623157e308);
}

TEST(RunningStats, Examples) {
    struct Case {
        std::initializer_list<double> values;
        double mean, stdDev, cv, min, max;
    };
    // In the first case the squared deviations from 5 sum to 32; divided by the full count of 8
    // that gives 4, so the deviation is 2 and the CV is 2 / 5. A mean of zero gives a CV of 0,
    // like a negative one.
    const Case cases[] = {
        {{2, 4, 4, 4, 5, 5, 7, 9}, 5, 2, 0.4, 2, 9},
        {{3}, 3, 0, 0, 3, 3},
        {{-1, -3}, -2, 1, 0, -3, -1}, // a negative mean gives no CV
        {{-1, 1}, 0, 1, 0, -1, 1},
        {{0.5, 1.5}, 1, 0.5, 0.5, 0.5, 1.5},
    };
    for (const Case& c : cases) {
        CRunningStats s;
        for (double v : c.values)
            s.Add(v);
        EXPECT_EQ(s.GetCount(), static_cast<double>(c.values.size()));
        EXPECT_DOUBLE_EQ(s.GetMean(), c.mean);
        EXPECT_DOUBLE_EQ(s.GetStdDev(), c.stdDev);
        EXPECT_DOUBLE_EQ(s.GetCV(), c.cv);
        EXPECT_EQ(s.GetMin(), c.min);
        EXPECT_EQ(s.GetMax(), c.max);
    }
}

// If rounding leaves the variance slightly below zero, a plain square root would be NaN, which
// compares unequal to 0.
TEST(RunningStats, NegativeRoundingVarianceGivesZero) {
    CRunningStats s;
    for (int i = 0; i < 3; ++i)
        s.Add(0.1);
    EXPECT_EQ(s.GetStdDev(), 0);
}

// The copy must not share state with the source: after the reset it still has both values.
TEST(RunningStats, ResetAndAssignment) {
    CRunningStats s;
    s.Add(4);
    s.Add(8);
    CRunningStats copy;
    copy = s;
    EXPECT_EQ(copy.GetMean(), 6);
    EXPECT_EQ(copy.GetMax(), 8);
    s.Reset();
    EXPECT_EQ(s.GetCount(), 0);
    EXPECT_EQ(s.GetMin(), DBL_MAX);
    EXPECT_EQ(copy.GetCount(), 2);
}

// --- least-squares line ---

TEST(LinearFit, Examples) {
    struct Point {
        double x, y;
    };
    struct Case {
        const char* name;
        // 0 fits a free line and 1 a line through the origin.
        int mode;
        std::initializer_list<Point> points;
        double slope, intercept, xIntercept, covariance, correlation;
    };
    // The x-intercept belongs to the line of x fitted on y, not to the fitted line itself. For
    // "scatter" the means are 1.5 and 0.5 and that slope is 1, so it is 1.5 - 0.5 = 1, while
    // -intercept / slope would give -1. Covariance divides by the full count (4 / 3 for "free
    // line") and is reported even in a mode that fits nothing. With equal x the intercept is 0
    // too, not the mean of y.
    const Case cases[] = {
        {"through the origin", 1, {{1, 2}, {2, 4}}, 2, 0, 0, 0.5, 1},
        {"free line", 0, {{0, 1}, {1, 3}, {2, 5}}, 2, 1, -0.5, 4.0 / 3, 1},
        {"falling line", 0, {{1, 4}, {2, 2}, {3, 0}}, -2, 6, 3, -4.0 / 3, -1},
        {"scatter", 0, {{0, 0}, {1, 1}, {2, 0}, {3, 1}}, 0.2, 0.2, 1, 0.25, 0.4472135954999579},
        {"all x equal", 0, {{3, 1}, {3, 2}, {3, 6}}, 0, 0, 3, 0, 0},
        {"all y equal", 0, {{1, 2}, {5, 2}}, 0, 2, 0, 0, 0},
        {"mode 2 becomes 0", 2, {{0, 1}, {1, 3}, {2, 5}}, 2, 1, -0.5, 4.0 / 3, 1},
        {"negative mode fits nothing", -1, {{0, 1}, {1, 3}, {2, 5}}, 0, 0, 0, 4.0 / 3, 1},
        {"mode 1 at x = 0 only", 1, {{0, 1}, {0, 3}}, 0, 0, 0, 0, 0},
        {"no points", 0, {}, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CLinearFit fit(c.mode);
        for (const Point& p : c.points)
            fit.Add(p.x, p.y);
        EXPECT_EQ(fit.GetCount(), static_cast<int>(c.points.size())) << c.name;
        EXPECT_DOUBLE_EQ(fit.GetSlope(), c.slope) << c.name;
        EXPECT_DOUBLE_EQ(fit.GetIntercept(), c.intercept) << c.name;
        EXPECT_DOUBLE_EQ(fit.GetXIntercept(), c.xIntercept) << c.name;
        EXPECT_DOUBLE_EQ(fit.GetCovariance(), c.covariance) << c.name;
        EXPECT_DOUBLE_EQ(fit.GetCorrelation(), c.correlation) << c.name;
    }
}

// Equal x values that are not exact binary fractions leave rounding noise in n*Sxx - Sx*Sx;
// the fit must still report a degenerate line, not a quotient by that noise.
TEST(LinearFit, EqualInexactXGivesZeroSlope) {
    for (double x : {0.1, 0.3, 0.7, 1.7, 2.2}) {
        CLinearFit fit(0);
        for (int i = 0; i < 7; ++i)
            fit.Add(x, i);
        EXPECT_EQ(fit.GetSlope(), 0) << x;
        EXPECT_EQ(fit.GetIntercept(), 0) << x;
        EXPECT_EQ(fit.GetCorrelation(), 0) << x;
        // With the roles swapped y is constant, so now the line of x on y is the degenerate one,
        // and its intercept must be exactly 0.
        CLinearFit flipped(0);
        for (int i = 0; i < 7; ++i)
            flipped.Add(i, x);
        EXPECT_EQ(flipped.GetXIntercept(), 0) << x;
        EXPECT_EQ(flipped.GetCorrelation(), 0) << x;
        // The x values vary here, so the slope is a regular quotient and may carry rounding noise;
        // exact zero is not required.
        EXPECT_NEAR(flipped.GetSlope(), 0, 1e-15) << x;
    }
}

// The fit works from deviations, so it agrees with the raw-sum formula to rounding, not digit for
// digit.
TEST(LinearFit, SlopeFollowsTheStatedFormula) {
    const double xs[] = {0.3, 1.1, 2.9, 4.7};
    const double ys[] = {1.3, 2.2, 5.3, 8.1};
    CLinearFit fit(0);
    double n = 0, sx = 0, sxx = 0, sy = 0, sxy = 0;
    for (int i = 0; i < 4; ++i) {
        fit.Add(xs[i], ys[i]);
        n += 1;
        sx += xs[i];
        sxx += xs[i] * xs[i];
        sy += ys[i];
        sxy += xs[i] * ys[i];
    }
    // The sums are n = 4, Sx = 9, Sxx = 31.8, Sy = 16.9 and Sxy = 56.25, so the slope is 72.9 /
    // 46.2, about 1.578, and the intercept 31.17 / 46.2, about 0.675.
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double intercept = (sy * sxx - sxy * sx) / (n * sxx - sx * sx);
    // The tolerance is relative, so it scales with the size of the expected value.
    EXPECT_NEAR(fit.GetSlope(), slope, 1e-13 * std::fabs(slope));
    EXPECT_NEAR(fit.GetIntercept(), intercept, 1e-13 * std::fabs(intercept));
}
