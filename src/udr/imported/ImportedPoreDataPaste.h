#pragma once
// Pasting imported pore data: the clipboard's text read into a sample's list of imported sets.
class CImportedPoreDataSetList;
class CWnd;

// True when at least one set was added. A report of what failed, a clipboard without text or a
// full list is told to the operator; sets that come from a sample's cycle ("Intrusion for Cycle
// 1") get the name of their sample in front, asked for under view.
bool PasteImportedPoreData(CImportedPoreDataSetList& list, CWnd* view);
