#pragma once
// What the operator is offered for a run's data that the program holds because they could not be
// saved: saving them again in their own files, and, before the data would go (the review left,
// the analysis window or the program closed), one question that offers to save them under other
// names, to let them go, or to stay.
#include <functional>
#include <memory>
#include <vector>

class CAnalysisSamplesData;

class CUnsavedRunSamples {
public:
    // The operator's answer to the question about the held data.
    enum class EAnswer {
        // Nothing is held unsaved any more: there was nothing, or it was saved under other names.
        Kept,
        // No: the data may go (LetGo lets them go).
        LetGo,
        // Cancel, or a Save As not done: the data stay where they are shown.
        Stay,
    };

    explicit CUnsavedRunSamples(std::shared_ptr<CAnalysisSamplesData> samples);

    // Each unsaved sample saved again in its own file; those still unsaved are told in one
    // message. True when none is left unsaved.
    bool SaveAgain();
    // True when nothing is unsaved, or the operator saved the data under other names or let them
    // go; false to stay where the data are shown (Cancel, or a Save As not done).
    bool MayLetGo();
    // The question, asked only while data are held unsaved; Yes saves them under other names at
    // once. No lets nothing go yet.
    EAnswer Ask();
    void LetGo();
    // The program's close is certain and a run's end left data unsaved: Yes saves them under
    // other names, No (or a Save As not done) lets them go; nothing can stay.
    void AskAsTheProgramEnds();

private:
    bool SaveElsewhere();

    std::shared_ptr<CAnalysisSamplesData> m_samples;
};

// The data a unit window's run holds because their files did not take them, as the program's close
// asks about them: the analysis windows and the service-test windows give theirs.
class IHeldRunData {
public:
    virtual ~IHeldRunData() = default;
    // The run still goes on the unit: its data are asked about after the close's question of what
    // it interrupts.
    virtual bool IsRunGoing() const = 0;
    // The question about the data held unsaved, asked only while some are held; a running run
    // saves what it holds first, so that the question covers all that the close would lose. Yes
    // saves them under other names at once; No lets nothing go yet.
    virtual CUnsavedRunSamples::EAnswer AskAboutHeldData() = 0;
    // The samples whose data the close lets go once it is certain.
    virtual std::shared_ptr<CAnalysisSamplesData> GetHeldSamples() const = 0;
    // The close is certain and the run's end left data unsaved: Yes saves them under other names,
    // No (or a Save As not done) lets them go; nothing can stay.
    virtual void AskAsTheProgramEnds() = 0;
};

// The program's close asks about every unit window's data held unsaved. Nothing goes before every
// question of the close is answered: the data the operator let go stay held until LetGoChosen,
// which the close calls once it is certain; a close given up keeps them, still offered for Save
// Again.
class CProgramCloseQuestions {
public:
    // The windows whose run has ended (on their review or results), asked in turn; false at a
    // Cancel.
    bool AskAboutEndedRuns();
    // The windows whose run is still going: each run saves what it holds first, so that the
    // question covers all that the close would lose; false at a Cancel, and the runs go on.
    bool AskAboutRunningRuns();
    void LetGoChosen();
    // Once the close has ended the runs: data their last save could not write are asked about,
    // the close being certain.
    static void AskAboutDataTheEndLeft();

private:
    bool AskAboutRuns(bool running);
    // The held data of every unit window of the program's units, until visit answers false.
    static bool ForEachHeldRunData(const std::function<bool(IHeldRunData&)>& visit);

    std::vector<std::shared_ptr<CAnalysisSamplesData>> m_letGo;
};
