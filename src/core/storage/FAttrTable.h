#pragma once
// The attributes of one file, in the order they were added; its default element is a cleared
// descriptor.
#include "core/DynamicTable.h"
#include "core/FAttrDesc.h"

class CFAttrTable : public TDynamicTableDC<CFAttrDesc> {};
