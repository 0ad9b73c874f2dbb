#pragma once
// A catalogue over a fresh program folder with the sample documents registered, and sample files
// made on disk, for the tests of the station samples, the wizard types and the run states.
#include "core/storage/SubsetFileLinks.h"
#include "core/storage/SubsetOptions.h"
#include "sample/base/SampleBase.h"
#include "sample/document/FileFamilies.h"
#include "sample/document/T2Sample.h"
#include "sample/log/SampleLog.h"
#include "sample/measured/T2CollectedData.h"
#include "tests/core/CatalogueTestSupport.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <istream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace NRunsTest {

using NCatalogueTest::Text;

// A wizard's record as the unit's state file holds it, read without a wizard: the subset and
// version given, the body kept as bytes.
class CWizardRecordProbe : public CSubsetItem {
public:
    CWizardRecordProbe(WORD subset, BYTE version) : m_subset(subset), m_version(version) {}
    WORD GetSubsetType() const override { return m_subset; }
    BYTE GetVersion() const override { return m_version; }
    void Clear() override { body.clear(); }
    std::size_t GetSize() const override { return 1 + body.size(); }

    // The little-endian word at the offset of the body; 0xEEEE where the body is shorter.
    WORD Word(std::size_t at) const {
        if (body.size() < at + 2)
            return 0xEEEE;
        return static_cast<WORD>(static_cast<BYTE>(body[at]) | (static_cast<BYTE>(body[at + 1]) << 8));
    }

    std::string body;

protected:
    WORD ReadBody(std::istream& is) override {
        body.assign(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
        return 1;
    }
    WORD WriteBody(std::ostream& os) override {
        os.write(body.data(), static_cast<std::streamsize>(body.size()));
        return 1;
    }

private:
    WORD m_subset;
    BYTE m_version;
};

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

    // The sample holds low-pressure data: its status says so, and more than five points, each
    // fetched once (the time stamps never go back, as they would for points fetched twice).
    static void ExpectLowPressurePoints(const CT2Sample& sample) {
        EXPECT_EQ(sample.GetStoredStatus(), SAMPLE_LOW_PRESSURE_DATA);
        const CIntrusionData& points = sample.GetT2CollectedData()->GetIntrusionData();
        EXPECT_GT(points.GetPointCount(), 5);
        for (WORD i = 1; i < points.GetPointCount(); ++i)
            EXPECT_LE(points.GetMinutes(i - 1), points.GetMinutes(i)) << i;
    }

    // The texts of the sample's log as its file holds them.
    std::vector<CStr> LogOf(const std::string& name) {
        std::vector<CStr> texts;
        const auto sample = Reopen(name);
        for (const auto& item : sample->GetSampleLog()->GetItems())
            texts.push_back(item.GetText());
        return texts;
    }
    // Whether the texts hold the string resource's text.
    static bool Has(const std::vector<CStr>& texts, UINT id) {
        return std::find(texts.begin(), texts.end(), CStr(id)) != texts.end();
    }

    static CStr Message(UINT id, const CStr& argument) { return CStr(FormatFromResource(id) % argument); }
    bool Shown(UINT id, const CStr& argument) const { return messages.Saw(Message(id, argument)); }

private:
    std::shared_ptr<CSubsetOptions> m_context;
};

} // namespace NRunsTest
