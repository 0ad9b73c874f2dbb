#pragma once
// A sample document of the bundle of tubes made through the registered document kinds and saved
// whole, for the tests that reopen it as the program does.
#include "core/catalogue/SubsetFactory.h"
#include "sample/document/T2Sample.h"
#include "sample/measured/T2CollectedData.h"
#include "tests/core/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Makes a bound, complete sample at `spec` with its defaults and the text "Bundle"; `fill` gives
// it its measurement and status, then the sample is saved. Nothing is saved once `fill` failed.
inline void SaveNewBundleSample(const CFileSpec& spec, const std::function<void(CT2Sample&)>& fill) {
    std::unique_ptr<CCoordSubset> made = CreateCoordSubset(kSampleDocumentType, spec, HUB_EXCLUSIVE, true);
    auto* sample = dynamic_cast<CT2Sample*>(made.get());
    ASSERT_TRUE(sample && sample->IsBound() && sample->IsComplete());
    sample->SetDefaults();
    sample->SetText(NCatalogueTest::Text("Bundle"));
    fill(*sample);
    if (testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
}
