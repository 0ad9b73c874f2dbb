#pragma once
// A catalogue over a fresh program folder with the sample documents registered, and sample files
// made on disk, for the tests of the station samples, the wizard types and the run states.
#include "core/storage/SubsetOptions.h"
#include "sample/base/SampleBase.h"
#include "sample/document/FileFamilies.h"
#include "sample/document/T2Sample.h"
#include "tests/core/CatalogueTestSupport.h"

#include <boost/format.hpp>

#include <memory>
#include <string>

namespace NRunsTest {

using NCatalogueTest::Text;

class CRunsTest : public NCatalogueTest::CCatalogueTest {
protected:
    // The families and the document factories are process-wide: what the other tests of this
    // program find is put back afterwards.
    CRunsTest() : m_context(GetCurrentSubsetOptions()) {
        RegisterFileFamilies(Text("T410"));
        RegisterT2DocumentFactories();
        // The program's own files are ones it manages.
        catalogue.AddKnownApplication(Text("T410"));
    }
    ~CRunsTest() override { RestoreCurrentSubsetOptions(m_context); }

    // A sample file on disk with the status (8: no data yet).
    void MakeSample(const std::string& name, WORD status = 8) {
        auto sample = CreateT2Sample(Spec(name), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        sample->SetDefaults();
        sample->SetStatus(status);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }

    std::unique_ptr<CT2Sample> Reopen(const std::string& name) {
        return CreateT2Sample(Spec(name), HUB_READ);
    }

    static CStr Message(UINT id, const CStr& argument) { return CStr(FormatFromResource(id) % argument); }
    bool Shown(UINT id, const CStr& argument) const {
        const CStr text = Message(id, argument);
        for (const auto& [kind, shown] : messages.shown) {
            if (shown == text)
                return true;
        }
        return false;
    }

private:
    std::shared_ptr<CSubsetOptions> m_context;
};

} // namespace NRunsTest
