#pragma once
// What the tests of the SPC report definitions share: a value's stored bytes, a record or text as
// written, a variable list made of given variables, and the report header's settings filled in
// away from their defaults with two sample files.
#include "core/data/ByteStream.h"
#include "spc/report/SPCReport.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/T3SPCVariable.h"
#include "tests/core/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

namespace NSPCDefinitionTest {

template <class T> std::string Raw(T value) {
    std::ostringstream os(std::ios::binary);
    NStream::Write(os, value);
    return os.str();
}

inline std::string Written(CBaseDataContainer& item) {
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(item.Write(os), 0);
    return os.str();
}

inline std::string Written(const CStr& text) {
    std::ostringstream os(std::ios::binary);
    text.Write(os);
    return os.str();
}

inline std::unique_ptr<CT3SPCVarList> ListOf(std::initializer_list<CT3SPCVariable> variables) {
    auto list = std::make_unique<CT3SPCVarList>(nullptr, CFileSpec::NullSpec());
    for (const CT3SPCVariable& variable : variables)
        list->AddVariable(variable);
    return list;
}

// Every header option away from its default, and the sample files /lab/a.SMP and /lab/b.SMP.
inline void FillInHeader(CSPCReport& report) {
    report.showTitle = 0;
    report.SetTitle(CStr(u"Lab 3 weekly"));
    report.showLogo = 0;
    report.logoFile = CStr(u"lab.bmp");
    report.logoHeight.SetValue(0.5);
    report.logoWidth.SetValue(3.0);
    report.destination.SetDestination(kDestFile);
    report.destination.SetFileType(kExportXls);
    report.valueTable = 1;
    report.recalculate = 1;
    report.GetSamples().AddSampleFile(NCatalogueTest::SpecOf("/lab/a.SMP"));
    report.GetSamples().AddSampleFile(NCatalogueTest::SpecOf("/lab/b.SMP"));
}

} // namespace NSPCDefinitionTest
