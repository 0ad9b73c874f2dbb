// The operations every service-test report item answers.

#include "service/report/ScrRptItemBase.h"

#include "core/data/ByteStream.h"
#include "service/report/ScrRptEntryView.h"

// Supplies the defaults for items with no view or verdict, and the helpers items share for finding
// a variable in a record and for reading older show-if conditions. ReadShowIfOfVersion picks the
// stored form by version and hands a block number to SetLegacyCondition.
std::unique_ptr<CScrRptEntryView> CScrRptItemBase::CreateView(CWnd* /*parent*/, CWnd* /*host*/,
                                                              const SScrRect& /*rect*/,
                                                              const CScrRecording* /*recording*/,
                                                              CScrCollTableData* /*table*/,
                                                              std::shared_ptr<CSampleLog> /*log*/) {
    return nullptr;
}

SScrItemVerdict CScrRptItemBase::GetVerdict(const CScrRecording* /*recording*/,
                                            CScrCollTableData* /*table*/) {
    return MakeEmptyFlaggedText();
}

std::size_t CScrRptItemBase::PositionOf(WORD variable, const CScrRecording* recording) {
    // No recording gives 0, which looks like a real position, so callers have to test for null
    // themselves, as the histogram's FillGraph does.
    if (!recording)
        return 0;
    return FindWordIndex(variable, recording->GetValues());
}

void CScrRptItemBase::SetLegacyCondition(std::int32_t block) {
    CScrShowIfData& rule = GetShowIf();
    rule.SetDefaults();
    if (block == 0)
        return;
    auto& flags = rule.GetFlags();
    if (block < 1 || static_cast<std::size_t>(block) > flags.size())
        return;
    rule.SetMode(0);
    // Blocks count from 1 and flags from 0, so block 3 sets flags[2].
    flags[static_cast<std::size_t>(block) - 1] = CScrShowIfData::kMet;
}

bool CScrRptItemBase::ReadShowIfOfVersion(std::istream& is, BYTE version, BYTE legacyVersion) {
    if (version > legacyVersion)
        return GetShowIf().Read(is) != 0;
    // No bytes are taken from the stream here, so the caller's next field follows directly.
    if (version < legacyVersion) {
        GetShowIf().SetDefaults();
        return true;
    }
    std::int32_t block = 0;
    if (!NStream::Read(is, block))
        return false;
    SetLegacyCondition(block);
    return true;
}
