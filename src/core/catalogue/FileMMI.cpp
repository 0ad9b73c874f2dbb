/*
 * Ignores notices and objects to no query, just like the base class.
 */
#include "core/catalogue/FileMMI.h"

#include "core/catalogue/Hub.h"

void CFileMMI::OnNotify(const CHubKey& /*key*/, CBaseRequest& /*event*/) {}

int CFileMMI::OnQuery(const CHubKey& /*key*/, CBaseRequest& /*request*/) {
    return HUB_NO_OBJECTION;
}
