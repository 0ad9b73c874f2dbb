#pragma once
// The attributes of one file, in the order they were added; its default element is a cleared
// descriptor.
#include "core/data/DynamicTable.h"
#include "core/storage/FAttrDesc.h"

class CFAttrTable : public TDynamicTableDC<CFAttrDesc> {};
