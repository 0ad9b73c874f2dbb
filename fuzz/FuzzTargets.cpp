// The table of fuzz targets by the names tools/fuzz.sh and the corpus folders use.
#include "fuzz/FuzzTargets.h"

namespace NFuzz {

// Built on the first call and kept for the life of the process, so references and the pointers
// from FindTarget stay valid. Each row gives the name, the entry and the seed writer in the field
// order of STarget.
const std::vector<STarget>& Targets() {
    static const std::vector<STarget> targets = {
        {"subset_file", SubsetFile, SubsetFileSeeds},
        {"data_containers", DataContainers, DataContainersSeeds},
        {"sample_subsets", SampleSubsets, SampleSubsetsSeeds},
        {"report_types", ReportTypes, ReportTypesSeeds},
        {"ini", Ini, IniSeeds},
        {"formula", Formula, FormulaSeeds},
        {"text_import", TextImport, TextImportSeeds},
        {"link_frames", LinkFrames, LinkFramesSeeds},
        {"channel_streams", ChannelStreams, ChannelStreamsSeeds},
        {"report_file", ReportFile, ReportFileSeeds},
        {"rtf", Rtf, RtfSeeds},
        {"pictures", Pictures, PicturesSeeds},
        {"event_log", EventLog, EventLogSeeds},
        {"scripts", Scripts, ScriptsSeeds},
        {"run_records", RunRecords, RunRecordsSeeds},
        {"cal_diag", CalDiag, CalDiagSeeds},
        {"style_files", StyleFiles, StyleFilesSeeds},
    };
    return targets;
}

// Compares text, not addresses, because name is a std::string; case counts. An unknown name gives
// null, which the caller must test.
const STarget* FindTarget(const std::string& name) {
    for (const STarget& target : Targets()) {
        if (name == target.name)
            return &target;
    }
    return nullptr;
}

} // namespace NFuzz
