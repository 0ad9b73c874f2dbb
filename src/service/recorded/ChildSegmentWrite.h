#pragma once
// How a part of a document that a run keeps writing (a recorded block, a log) is written into the
// file while other windows may hold the same file: a run's write always goes through and tells the
// other holders, who read again; any other write asks first and, when refused, reads the file's
// content back instead of writing over it.
class CCoordSubset;
class CSubsetFile;

bool WriteChildSegment(CCoordSubset& item, CSubsetFile* file);
