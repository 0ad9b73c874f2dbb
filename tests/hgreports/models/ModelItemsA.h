/*
 * Lets a test write a model sample with one of the two items switched on, open it again from disk
 * and get the item back after a report build. The fixture swaps the shared item makers and the
 * fitter for these registrations and reinstates the former ones when it is destroyed.
 * BuildPoreStructure and BuildCompressibility both go through Reopen, which replaces m_sample and
 * m_model; PagesOf reads that model and so needs a successful build first. TortuosityOf stands
 * apart and computes an expected value straight from a spec.
 */
#pragma once
// Sample files with the compressibility and pore-structure items in their report lists, as the
// program's start-up installs them, and the reading of their report pages.
#include "ModelSamples.h"

#include "hgreports/lists/HgReportList.h"
#include "hgreports/models/compressibility/MaterialCompressibility.h"
#include "hgreports/models/porestructure/PoreStructureReport.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reportsys/model/ReportModel.h"
#include "sample/material/T2MaterialProp.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// The tortuosity as the item writes it, on the generator's own diameters and volumes.
inline double TortuosityOf(const NModelTest::SModelSpec& spec, double k, double permeability) {
    std::vector<double> d;
    std::vector<double> v;
    for (int j = spec.firstStep; j <= spec.lastStep; ++j) {
        d.push_back(k / spec.Pressure(k, j));
        v.push_back(spec.Volume(j));
    }
    const std::size_t n = d.size();
    // The sum gives the first and last steps half weight, as the trapezoidal rule does: three
    // steps count 0.5, 1 and 0.5. A single step is both first and last and counts in full. At
    // least one step is required, since d[0] is read.
    double sigma = 0.5 * d[0] * d[0] * v[0] + 0.5 * d[n - 1] * d[n - 1] * v[n - 1];
    for (std::size_t i = 1; i + 1 < n; ++i)
        sigma += d[i] * d[i] * v[i];
    const double ra = 1 / 1.5;
    return std::sqrt(ra / ((spec.vt * ra + 1) * (permeability * 24)) * (sigma * 0.25) * 1e-5);
}

// The makers and the fitter live outside the fixture and would outlast it, so whatever was
// installed before is kept in the m_previous members and put back in reverse order.
class CModelItemsFixture : public CModelSampleFixture {
protected:
    CModelItemsFixture()
        : m_previousCompressibility(SetReportItemMaker(EHgReportItem::Compressibility, {})),
          m_previousPoreStructure(SetReportItemMaker(EHgReportItem::PoreStructure, {})),
          m_previousFitter(SetSampleCompressibilityFitter({})) {
        RegisterMaterialCompressibility();
        RegisterPoreStructureReport();
    }
    ~CModelItemsFixture() override {
        SetSampleCompressibilityFitter(m_previousFitter);
        SetReportItemMaker(EHgReportItem::PoreStructure, m_previousPoreStructure);
        SetReportItemMaker(EHgReportItem::Compressibility, m_previousCompressibility);
    }

    static CHgReportListBase* ListOf(const CT2Sample& sample) {
        return GetHgReportList(*sample.GetReportOptions());
    }
    // Null when the sample has no list, or when that place is empty or holds an item of another
    // type.
    static CPoreStructureReport* PoreStructureOf(const CT2Sample& sample) {
        CHgReportListBase* list = ListOf(sample);
        return list ? dynamic_cast<CPoreStructureReport*>(list->GetReport(POSITION_PORE_STRUCTURE)) : nullptr;
    }
    static CMaterialCompressibility* CompressibilityOf(const CT2Sample& sample) {
        CHgReportListBase* list = ListOf(sample);
        return list ? dynamic_cast<CMaterialCompressibility*>(list->GetReport(POSITION_COMPRESSIBILITY))
                    : nullptr;
    }
    // Threshold pressure entered in the material properties.
    static void EnterThreshold(CT2Sample& sample, double pressure) {
        CT2MaterialProp* material = sample.GetMaterialProp();
        material->hasPressure = 1;
        material->pressure.SetValue(pressure);
    }

    // Writes the spec, reopens the sample and builds its report with the pore-structure item on;
    // configure runs on the sample before it is saved.
    CPoreStructureReport* BuildPoreStructure(const NModelTest::SModelSpec& spec,
                                             const std::function<void(CT2Sample&)>& configure = {}) {
        WriteModelSample("ps.smp", spec, [&configure](CT2Sample& sample) {
            // Used without a null check: it relies on the constructor having registered the item's
            // maker. configure runs afterwards and may therefore change this setting again.
            PoreStructureOf(sample)->SetEnabled(1);
            if (configure)
                configure(sample);
        });
        // The item is reached through m_sample, so the pointer is good only until the next Reopen
        // replaces that sample.
        return Reopen("ps.smp") ? PoreStructureOf(*m_sample) : nullptr;
    }

    CMaterialCompressibility* BuildCompressibility(const NModelTest::SModelSpec& spec,
                                                   const std::function<void(CT2Sample&)>& configure = {}) {
        WriteModelSample("c.smp", spec, [&configure](CT2Sample& sample) {
            CompressibilityOf(sample)->SetEnabled(1);
            if (configure)
                configure(sample);
        });
        return Reopen("c.smp") ? CompressibilityOf(*m_sample) : nullptr;
    }

    bool Reopen(const std::string& name) {
        // On failure m_sample is left null while m_model still holds the previous report.
        m_sample = OpenSample(name);
        if (!m_sample)
            return false;
        m_model = std::make_unique<CReportModel>();
        m_reports.BuildReport(*m_sample, *m_model);
        return true;
    }

    // The pages of the built report whose name starts with the item's name.
    std::vector<NSummaryTest::STable> PagesOf(const CStr& name) const {
        std::vector<NSummaryTest::STable> items;
        for (const auto& type : m_model->GetReportTypes()) {
            // rfind with position 0 tests for a prefix: it gives 0 on a match at the start and
            // npos otherwise. An item whose name begins with another item's name would be picked
            // up too.
            if (std::string(type->GetName().GetNarrow()).rfind(name.GetNarrow(), 0) != 0)
                continue;
            for (const NSummaryTest::STable& t : NSummaryTest::PageItems(*type))
                items.push_back(t);
        }
        return items;
    }

    std::unique_ptr<CT2Sample> m_sample;
    std::unique_ptr<CReportModel> m_model;

private:
    ReportItemMaker m_previousCompressibility;
    ReportItemMaker m_previousPoreStructure;
    SampleCompressibilityFitter m_previousFitter;
};
