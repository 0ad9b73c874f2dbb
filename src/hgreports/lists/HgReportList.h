#pragma once
// The current report list: 21 items (summary, table, the main graph and nine graphs linked to it,
// the model items, the user-defined report type, the options and sample-log items). It reads the
// lists of every older version, mapping their positions onto the current ones.
#include "hgreports/lists/HgReportListBase.h"

enum EHgReportPosition : WORD {
    POSITION_SUMMARY = 0,
    POSITION_TABLE = 1,
    POSITION_MAIN_GRAPH = 2,
    POSITION_LAST_GRAPH = 11,
    POSITION_MAYER_STOWE = 12,
    POSITION_PORE_STRUCTURE = 13,
    POSITION_COMPRESSIBILITY = 14,
    POSITION_PORE_THROAT_RATIO = 15,
    POSITION_FRACTAL_DIMENSION = 16,
    POSITION_REVERBERI = 17,
    POSITION_USER_DEFINED = 18,
    POSITION_OPTIONS = 19,
    POSITION_SAMPLE_LOG = 20,
};

class CHgReportList : public CHgReportListBase {
public:
    static constexpr WORD kItemCount = 21;
    static constexpr BYTE kVersion = 6;

    CHgReportList();

    BYTE GetVersion() const override { return kVersion; }
    std::size_t GetSize() const override;
    CT2Report* GetReport(WORD position) const override;

    // The current position of entry i of a stored list of version v (1 to 6).
    static WORD MapStoredPosition(WORD entry, BYTE version);
    static std::vector<std::unique_ptr<CBaseReport>> MakeDefaultItems();

protected:
    // Stops with failure at the first entry whose record fails or that maps outside the list: the
    // entries carry no length, so nothing after them could be aligned.
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    void CopyLegacyPoreStructure();
};
