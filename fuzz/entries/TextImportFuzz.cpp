// A text import of measured points: the header with its units, then pairs of numbers.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "core/catalogue/Hub.h"
#include "sample/measured/IntrusionData.h"
#include "sample/measured/NumberPairs.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/measured/TextPointImporter.h"

#include <sstream>

namespace NFuzz {

// Runs the same text through the importer and then the bare pair reader; neither result is
// checked, so only a failure inside the readers can show.
int TextImport(const std::uint8_t* data, std::size_t size) {
    const std::string text(AsText(data, size));
    {
        CT2PenetrometerProp penetrometer(static_cast<Hub*>(nullptr));
        CTextPointImporter importer(penetrometer, 3000);
        CIntrusionData points;
        CStr error;
        std::istringstream is(text);
        importer.Import(is, points, error);
    }
    // A fresh stream starts again at the first byte, wherever the importer left its own.
    std::istringstream is(text);
    std::vector<double> first, second;
    // The last argument follows the input length: 9 bytes give 4, one byte or none gives 0.
    ReadNumberPairs(is, first, second, 5000, static_cast<long long>(size / 2));
    return 0;
}

std::vector<std::string> TextImportSeeds() {
    // The third seed is a header without points; the fourth has no header and ends on an unpaired
    // 5.
    return {
        "Pressure (psia)\tVolume (mL/g)\n1.5\t0.01\n10\t0.02\n100, 0.5\n",
        "Pressure MPa Volume mL\n0.1 0\n1e2 3.5\nnot a pair\n200 4\n",
        "Druck (kPa);Intrusion (cc)\n",
        "1 2\n3 4\n5\n",
    };
}

} // namespace NFuzz
