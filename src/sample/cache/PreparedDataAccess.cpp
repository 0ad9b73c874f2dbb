/*
 * Holds the one set of prepared-data operations, whose pointers stay null until a set is
 * installed; installing answers the replaced set, so a caller can put it back.
 */
#include "sample/cache/PreparedDataAccess.h"

namespace {

SPreparedDataAccess& Registered() {
    static SPreparedDataAccess access;
    return access;
}

} // namespace

SPreparedDataAccess SetPreparedDataAccess(const SPreparedDataAccess& access) {
    const SPreparedDataAccess previous = Registered();
    Registered() = access;
    return previous;
}

const SPreparedDataAccess& GetPreparedDataAccess() {
    return Registered();
}
