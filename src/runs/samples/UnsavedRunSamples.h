#pragma once
// What the operator is offered for a run's data that the program holds because they could not be
// saved: saving them again in their own files, and, before the data would go (the review left,
// the analysis window or the program closed), one question that offers to save them under other
// names, to let them go, or to stay.
#include <memory>

class CAnalysisSamplesData;

class CUnsavedRunSamples {
public:
    explicit CUnsavedRunSamples(std::shared_ptr<CAnalysisSamplesData> samples);

    // Each unsaved sample saved again in its own file; those still unsaved are told in one
    // message. True when none is left unsaved.
    bool SaveAgain();
    // True when nothing is unsaved, or the operator saved the data under other names or let them
    // go; false to stay where the data are shown (Cancel, or a Save As not done).
    bool MayLetGo();
    // Every analysis window of the program's units asked in turn, before the program closes.
    static bool MayCloseProgram();

private:
    bool SaveElsewhere();
    void LetGo();

    std::shared_ptr<CAnalysisSamplesData> m_samples;
};
