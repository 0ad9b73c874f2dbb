#pragma once
// The porosimetry script job: it copies the sample's points, masses, material and mercury
// properties and the summary's results on the user-interface thread when it is made, and turns
// those copies into the script's parameter dictionary on the interpreter thread.
#include "udr/run/UDRScript.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CT2PreparedData;
class CT2Sample;
struct SResultSet;

namespace NHgPoro {

class CPyScript : public CUDRScript {
public:
    // One sample's data; keys and texts in UTF-8, numbers in base units.
    struct SData {
        std::map<std::string, double> sampleNumbers;
        std::map<std::string, std::string> sampleTexts;
        std::map<std::string, double> mercuryNumbers;
        std::map<std::string, double> materialNumbers;
        std::map<std::string, std::string> materialTexts;
        std::vector<std::int32_t> startIndices;
        std::vector<double> pressures;
        std::vector<double> diameters;
        std::vector<double> volumes;
    };
    using TResultSets = std::vector<std::shared_ptr<SResultSet>>;

    CPyScript(std::shared_ptr<TSubReportList> output, const CStr& title, const CStr& scriptText,
              const CStr& slotName, const CT2Sample& sample, const CT2PreparedData& data);

    CStr GetDataType() const override { return CStr(u"HgPorosimetry"); }
    bool BuildParameters(CPyValue& params) override;

    static SData MakeData(const CT2PreparedData& data);
    // The "hgsum" set: the summary's results when the sample's first report item is a summary,
    // else empty.
    static std::shared_ptr<SResultSet> MakeSummaryResults(const CT2Sample& sample);

    const std::vector<std::shared_ptr<SData>>& GetData() const { return m_data; }
    const std::vector<TResultSets>& GetResultSets() const { return m_results; }

private:
    std::vector<std::shared_ptr<SData>> m_data;
    std::vector<TResultSets> m_results;
};

} // namespace NHgPoro
