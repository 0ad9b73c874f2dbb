#pragma once
// Prepared data of a whole sample document: the parts of its subsets with its file and status,
// and the opening of a sample file only to prepare it.
#include "reduction/prepared/PreparedSource.h"

#include <memory>

class CFileSpec;
class CT2Sample;

// The sample's collected data, information, conditions and report parameters, with its file and
// status. The compressibility hook stays empty: the report list is only reachable here as the
// sample's opaque record. The sample must outlive what is made of the source.
SPreparedSource MakePreparedSource(const CT2Sample& sample);

// Prepared data (table built, not reduced) of the sample in the file, opened read-only; the
// prepared data own the sample. Null when the file is no whole, undamaged sample.
std::unique_ptr<CT2PreparedData> MakePreparedDataFromFile(const CFileSpec& spec);

// The same on the heap, as the registered prepared-data access creates it (destroyed by it).
CT2PreparedData* CreatePreparedDataFromFile(const CFileSpec& spec);
