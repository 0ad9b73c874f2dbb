#pragma once
// The log section of a service test's report: the test's sample log as a table.
#include "service/sections/ScrRpt.h"

class CScrRptLog : public CScrRpt {
public:
    CScrRptLog();

    HG_SCR_SECTION_OVERRIDES

    BYTE GetVersion() const override { return 2; }
    HG_DATA_CONTAINER_OVERRIDES
};
