// The pore-structure item on synthetic samples written as sample files, checked against the
// closed forms of a bundle of tubes even in log D, and the numeric routines on their own.
#include "ModelItemsA.h"

#include "hgreports/models/ModelItemIds.h"
#include "hgreports/models/porestructure/PoreStructureModel.h"

#include <algorithm>
#include <cmath>

using namespace NModelTest;
using namespace NSummaryTest;

namespace {

constexpr double kC = 1.0 / 226.0;
const double kE = std::exp(1.0);

// The Katz-Thompson values of sample A's continuous curve with the threshold at D2 / 2.
struct SClosedForm {
    double vt = 0.5;
    double d1 = 100;
    double d2 = 1e6;
    double rhoB = 0.5;
    double Lc() const { return d2 / 2; }
    double Ratio() const {
        const double c = vt / std::log(d2 / d1);
        const double vmax = c * std::log(2.0) + c / 3;
        return rhoB * vmax / (kE * 89 * kC);
    }
    double Permeability(double factor) const { return kC * Lc() * Lc() * factor * 1e-5; }
};

class PoreStructureTest : public CModelItemsFixture {
protected:
    CPoreStructureReport* BuildWithThreshold(const SModelSpec& spec,
                                             const std::function<void(CT2Sample&)>& more = {}) {
        const double threshold = 2 * K() / spec.d2;
        return BuildPoreStructure(spec, [threshold, &more](CT2Sample& sample) {
            EnterThreshold(sample, threshold);
            if (more)
                more(sample);
        });
    }
    std::string Row(UINT label) const {
        const std::vector<STable> pages = PagesOf(CStr(IDS_PORE_STRUCTURE_NAME));
        const STable* results = pages.empty() ? nullptr : FindTable(pages, IDS_PORE_STRUCTURE_RESULTS);
        return results ? ValueOf(*results, label) : "<no table>";
    }
};

// The cubic tables interpolate between nodes 12 % apart: the maximum they find lies 0.5 % above
// the continuous one (359,900 instead of 358,258 A), the ratio and the permeability 0.9 % above the
// closed form of the continuous curve.
constexpr double kNodeTolerance = 0.01;

TEST_F(PoreStructureTest, SampleAMatchesTheKatzThompsonClosedForms) {
    CPoreStructureReport* item = BuildWithThreshold(SampleA());
    ASSERT_NE(item, nullptr);
    const SClosedForm a;
    EXPECT_NEAR(item->GetThresholdDiameter().GetValue(), 500000.0, 500000.0 * 1e-9);
    EXPECT_TRUE(item->IsThresholdEntered());
    EXPECT_EQ(item->GetStatus(), kPermeabilityComputed);
    EXPECT_NEAR(a.Ratio(), 0.026028, 1e-6);
    EXPECT_NEAR(item->GetConductivityRatio(), a.Ratio(), a.Ratio() * kNodeTolerance);
    const double k = item->GetPermeability().GetValue();
    EXPECT_NEAR(a.Permeability(a.Ratio()), 287.9, 0.05);
    EXPECT_NEAR(k, 287.9, 287.9 * kNodeTolerance);
    EXPECT_NEAR(k, a.Permeability(item->GetConductivityRatio()), 1e-9 * k);
    EXPECT_NEAR(item->GetTortuosityFactor().GetValue(), 2.23 - 1.13 * 0.25, 1e-6);
    // The Part's formula on the generator's own points with the item's permeability (4.608 with
    // the closed-form permeability).
    EXPECT_NEAR(TortuosityOf(SampleA(), K(), a.Permeability(a.Ratio())), 4.608, 0.0005);
    const double tortuosity = TortuosityOf(SampleA(), K(), k);
    EXPECT_NEAR(item->GetTortuosity().GetValue(), tortuosity, tortuosity * 0.005);
    // The page's rows carry the same results.
    EXPECT_EQ(Row(IDS_PORE_STRUCTURE_PERMEABILITY), item->GetPermeability().FormatWithUnit().GetNarrow());
    EXPECT_NE(Row(IDS_PORE_STRUCTURE_THRESHOLD_PRESSURE).find(CStr(IDS_MODEL_ENTERED).GetNarrow()),
              std::string::npos);
    EXPECT_NE(Row(IDS_PORE_STRUCTURE_FORMATION_FACTOR).find(CStr(IDS_MODEL_CALCULATED).GetNarrow()),
              std::string::npos);
    EXPECT_EQ(Row(IDS_PORE_STRUCTURE_TORTUOSITY), item->GetTortuosity().FormatForDisplay().GetNarrow());
}

TEST_F(PoreStructureTest, AnEnteredFormationFactorGivesThePermeabilityAndKeepsTheComputedRatio) {
    CPoreStructureReport* item = BuildWithThreshold(SampleA(), [](CT2Sample& sample) {
        sample.GetMaterialProp()->hasFormationFactor = 1;
        sample.GetMaterialProp()->formationFactor.SetValue(0.01);
    });
    ASSERT_NE(item, nullptr);
    const SClosedForm a;
    EXPECT_NEAR(item->GetPermeability().GetValue(), a.Permeability(0.01), 1e-6 * a.Permeability(0.01));
    EXPECT_NEAR(a.Permeability(0.01), 110.619, 1e-3);
    EXPECT_DOUBLE_EQ(item->GetConductivityRatio(), 0.01);
    EXPECT_NEAR(item->GetComputedConductivityRatio(), a.Ratio(), a.Ratio() * kNodeTolerance);
    EXPECT_NE(Row(IDS_PORE_STRUCTURE_FORMATION_FACTOR).find(CStr(IDS_MODEL_ENTERED).GetNarrow()),
              std::string::npos);
}

TEST_F(PoreStructureTest, APermeabilityAboveTheFormatterLimitIsKeptAsComputed) {
    CPoreStructureReport* a = BuildWithThreshold(SampleA());
    ASSERT_NE(a, nullptr);
    const double kA = a->GetPermeability().GetValue();
    SModelSpec wide = SampleA();
    wide.d1 *= 4;
    wide.d2 *= 4;
    CPoreStructureReport* item = BuildWithThreshold(wide);
    ASSERT_NE(item, nullptr);
    // Four times the diameters at the same shape: sixteen times the permeability.
    const double k = item->GetPermeability().GetValue();
    EXPECT_NEAR(k, 16 * kA, 16 * kA * 1e-4);
    EXPECT_NEAR(k, 16 * 287.9, 16 * 287.9 * kNodeTolerance);
    EXPECT_GT(k, DPermeability::Formatter().GetMaximum());
    EXPECT_EQ(Row(IDS_PORE_STRUCTURE_PERMEABILITY), item->GetPermeability().FormatWithUnit().GetNarrow());
}

TEST_F(PoreStructureTest, SampleETortuosityFactorFromEitherArea) {
    const double r = std::pow(10.0, 1.0 / 20.0);
    const SModelSpec e = SampleE();
    const double area =
        4e4 * e.vt * (1 / e.d1 - 1 / e.d2) / std::log(e.d2 / e.d1) * 2 * r * std::log(r) / (r * r - 1);
    EXPECT_NEAR(area, 3.466346, 1e-6);
    struct SCase {
        WORD source;
        double exponent;
        double expected;
    };
    for (const SCase c : {SCase{1, 1.0, 2.010016}, SCase{0, 1.0, 0.502504}, SCase{0, 0.5, 0.710648}}) {
        CPoreStructureReport* item = BuildWithThreshold(e, [&c, area](CT2Sample& sample) {
            CPoreStructureReport* ps = PoreStructureOf(sample);
            ps->AreaSourceRef() = c.source;
            ps->SetExponent(c.exponent);
            sample.GetMaterialProp()->betSurfaceArea.SetValue(2 * area);
        });
        ASSERT_NE(item, nullptr);
        EXPECT_NEAR(item->GetTortuosityFactor().GetValue(), c.expected, 1e-5)
            << c.source << " " << c.exponent;
        if (c.source == 1) {
            EXPECT_NEAR(item->GetTotalPoreArea(), area, area * 1e-4);
        }
    }
}

TEST_F(PoreStructureTest, ResultsThatCannotBeComputedShowAsNotAvailable) {
    struct SCase {
        const char* what;
        double threshold; // < 0: above the last pressure
        double vt;
        WORD status;
    };
    const std::string none = CStr(IDS_MODEL_NOT_AVAILABLE).GetNarrow();
    for (const SCase c : {SCase{"threshold 0", 0.0, 0.5, kPermeabilityNoThreshold},
                          SCase{"threshold above the data", -1.0, 0.5, kPermeabilityNoMaximum},
                          SCase{"no intruded volume", 1.0, 0.0, kPermeabilityNoMaximum}}) {
        SModelSpec spec = SampleA();
        spec.vt = c.vt;
        const double top = spec.Pressure(K(), spec.lastStep);
        const double threshold = c.threshold < 0 ? 2 * top : c.threshold == 0 ? 0.0 : 2 * K() / spec.d2;
        CPoreStructureReport* item =
            BuildPoreStructure(spec, [threshold](CT2Sample& sample) { EnterThreshold(sample, threshold); });
        ASSERT_NE(item, nullptr) << c.what;
        EXPECT_EQ(item->GetStatus(), c.status) << c.what;
        EXPECT_EQ(item->GetPermeability().GetValue(), 0.0) << c.what;
        EXPECT_EQ(item->GetConductivityRatio(), 0.0) << c.what;
        EXPECT_EQ(Row(IDS_PORE_STRUCTURE_PERMEABILITY), none) << c.what;
        EXPECT_EQ(Row(IDS_PORE_STRUCTURE_FORMATION_FACTOR), none) << c.what;
        EXPECT_EQ(Row(IDS_PORE_STRUCTURE_TORTUOSITY), none) << c.what;
        for (const STable& t : PagesOf(CStr(IDS_PORE_STRUCTURE_NAME)))
            for (const auto& row : t.rows)
                for (const std::string& cell : row)
                    EXPECT_EQ(cell.find("nan"), std::string::npos) << c.what << ": " << cell;
    }
}

// ---- The numeric routines ----

STortuosityInput Tortuosity(double vt, double rhoB, double area) {
    STortuosityInput in;
    in.totalVolume = vt;
    in.bulkDensity = rhoB;
    in.surfaceArea = area;
    return in;
}

TEST(PoreStructureModel, TortuosityFactorCases) {
    struct SCase {
        double vt, rhoB, area, expected;
    };
    for (const SCase c : {SCase{0.1, 0.5, 0, 2.23 - 1.13 * 0.05}, SCase{1.9, 0.5, 0, 2.23 - 1.13 * 0.95},
                          SCase{0.08, 0.5, 0, 0}, SCase{0.08, 0.5, -1, 0}, SCase{2.0, 0.5, 0, 0}}) {
        EXPECT_NEAR(ComputeTortuosityFactor(Tortuosity(c.vt, c.rhoB, c.area)), c.expected, 1e-12)
            << c.vt << " " << c.area;
    }
    EXPECT_NEAR(2.23 - 1.13 * 0.05, 2.1735, 1e-12);
    EXPECT_NEAR(2.23 - 1.13 * 0.95, 1.1565, 1e-12);
}

TEST(PoreStructureModel, TortuosityNeedsTwoPointsAndAPermeability) {
    STortuosityInput in = Tortuosity(0.5, 0.5, 1);
    in.apparentDensity = 1;
    in.permeability = 100;
    in.volumes = {0.1};
    in.diameters = {1000};
    EXPECT_EQ(ComputeTortuosityValue(in), 0.0);
    in.volumes = {0.1, 0.2};
    in.diameters = {1000, 500};
    EXPECT_GT(ComputeTortuosityValue(in), 0.0);
    in.permeability = 0;
    EXPECT_EQ(ComputeTortuosityValue(in), 0.0);
    in.permeability = -1;
    EXPECT_EQ(ComputeTortuosityValue(in), 0.0);
}

SPermeabilityInput Permeability(const std::vector<double>& diameters, const std::vector<double>& volumes,
                                double lc) {
    SPermeabilityInput in;
    in.lc = lc;
    in.constant = kC;
    in.totalVolume = volumes.empty() ? 0 : volumes.back();
    in.bulkDensity = 0.5;
    in.diameters = diameters;
    in.volumes = volumes;
    return in;
}

TEST(PoreStructureModel, PermeabilityStatusCases) {
    // Diameters fall along the data, volumes rise.
    const std::vector<double> d{1000, 800, 600, 400, 300, 200, 100, 50};
    const std::vector<double> v{0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
    EXPECT_EQ(ComputePermeability(Permeability(d, v, 0)).status, kPermeabilityNoThreshold);
    EXPECT_EQ(ComputePermeability(Permeability(d, v, -5)).status, kPermeabilityNoThreshold);
    // The volume grows faster than 1/D^3 as the diameter halves: g = D^3 (V - Vc) rises all the
    // way to the smallest diameter, without an interior extremum.
    const std::vector<double> halving{1000, 500, 250, 125};
    const std::vector<double> steep{0, 1, 10, 100};
    const SPermeabilityResult rising = ComputePermeability(Permeability(halving, steep, 1000));
    EXPECT_EQ(rising.status, kPermeabilityNoMaximum);
    EXPECT_EQ(rising.permeability, 0.0);
    // A threshold below every diameter leaves no point beyond it.
    EXPECT_EQ(ComputePermeability(Permeability(d, v, 10)).status, kPermeabilityNoMaximum);
    // A proper interior maximum.
    const SPermeabilityResult fine = ComputePermeability(Permeability(d, v, 900));
    EXPECT_EQ(fine.status, kPermeabilityComputed);
    EXPECT_GT(fine.permeability, 0.0);
    EXPECT_TRUE(std::isfinite(fine.conductivityRatio));
}

// Two maxima of g of the same height: the scan meets the smaller diameter first and a tie keeps
// it. The cubic is held between its knots' values, so both peaks read exactly the knots' 10.
TEST(PoreStructureModel, EqualMaximaKeepTheSmallerDiameter) {
    // g by rising diameter, V_c = 0 (the threshold at the first point, which holds no volume).
    const std::vector<double> rising{100, 200, 300, 400, 500, 600, 700, 800, 900};
    const auto solve = [&rising](std::vector<double> g) {
        std::vector<double> d(rising.rbegin(), rising.rend());
        std::reverse(g.begin(), g.end());
        std::vector<double> v;
        for (std::size_t k = 0; k < d.size(); ++k)
            v.push_back(g[k] / (d[k] * d[k] * d[k]));
        SPermeabilityInput in = Permeability(d, v, 900);
        in.totalVolume = 1e-6;
        return ComputePermeability(in);
    };
    const SPermeabilityResult tie = solve({1, 6, 10, 6, 3, 6, 10, 6, 0});
    const SPermeabilityResult smaller = solve({1, 6, 10, 6, 3, 6, 9.9, 6, 0});
    const SPermeabilityResult larger = solve({1, 6, 9.9, 6, 3, 6, 10, 6, 0});
    ASSERT_EQ(tie.status, kPermeabilityComputed);
    ASSERT_EQ(smaller.status, kPermeabilityComputed);
    ASSERT_EQ(larger.status, kPermeabilityComputed);
    EXPECT_DOUBLE_EQ(tie.conductivityRatio, smaller.conductivityRatio);
    // The larger diameter's maximum, alone, gives another ratio.
    EXPECT_GT(std::fabs(larger.conductivityRatio - tie.conductivityRatio), 1e-3 * tie.conductivityRatio);
}

} // namespace
