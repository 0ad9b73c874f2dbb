#pragma once
// What the live result page of a service-test run needs of the run it shows: the test being run,
// and a place to say that the page exists, so that the run can close the page's entry views when
// the operator leaves the results.
class CScrSample;
class CServiceTestAnalysisStateView;

class IServiceTestResultHost {
public:
    virtual ~IServiceTestResultHost() = default;

    // The test of the run (slot 0 of the run's samples); null when there is none.
    virtual CScrSample* GetResultTest() const = 0;
    // The page registers itself when it is made and passes null when it goes.
    virtual void SetResultView(CServiceTestAnalysisStateView* view) = 0;
};
