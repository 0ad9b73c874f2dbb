#pragma once
// Prepared data of a whole sample document: the parts of its subsets with its file and status,
// and the opening of a sample file only to prepare it.
#include "reduction/prepared/PreparedSource.h"

#include <functional>
#include <memory>

class CFileSpec;
class CT2Sample;

// The sample's collected data, information, conditions and report parameters, with its file and
// status, and the compressibility fit of its report list when one is registered. The sample must
// outlive what is made of the source.
SPreparedSource MakePreparedSource(const CT2Sample& sample);

// The report list is only reachable here as the sample's opaque record: the report items register
// how a sample's list gives the fit of its compressibility item (an empty fitter when the list has
// none). Returns the one it replaced.
using SampleCompressibilityFitter = std::function<CompressibilityFitter(const CT2Sample& sample)>;
SampleCompressibilityFitter SetSampleCompressibilityFitter(SampleCompressibilityFitter fitter);

// Prepared data (table built, not reduced) of the sample in the file, opened read-only; the
// prepared data own the sample. Null when the file is no whole, undamaged sample.
std::unique_ptr<CT2PreparedData> MakePreparedDataFromFile(const CFileSpec& spec);

// The same on the heap, as the registered prepared-data access creates it (destroyed by it).
CT2PreparedData* CreatePreparedDataFromFile(const CFileSpec& spec);
