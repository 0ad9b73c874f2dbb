#pragma once
// The prepared-data operations that the sample documents, below the reduction, reach through the
// registered access: status, the Washburn conversion of a pore size and the packed-sphere
// conversion of a particle-size pair. Opening a sample file is the sample document's part, so
// the program passes that operation in when it installs the others at start-up.
#include "sample/cache/PreparedDataAccess.h"

// The operations of the reduction with the given file opener; createFromFile may be null until
// the sample document provides one.
SPreparedDataAccess MakePreparedDataAccess(CT2PreparedData* (*createFromFile)(const CFileSpec& spec));
