#pragma once
// The system metrics the program reads: the scroll bars' extent (from the toolkit's style) and
// the width of a sunken edge.
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;

// 0 for an index the layer does not know.
int GetSystemMetrics(int index);
