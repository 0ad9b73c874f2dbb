#pragma once
// The imported pore-data sets a sample's report options hold, empty: what the interactive tests
// give the report options in place of the real sets.
#include "core/data/DataContainer.h"
#include "core/data/EmptyBody.h"

class CEmptyImportedSets : public CEmptyBody<CDataContainer> {};
