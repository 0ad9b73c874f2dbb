#pragma once
// Statements that several resource kinds accept and this program has no use for.
#include "TokenCursor.h"

namespace NRc {

// PRELOAD, DISCARDABLE and the other memory flags of 16-bit Windows, still found after types.
void SkipMemoryOptions(CTokenCursor& cursor);
// LANGUAGE, CHARACTERISTICS or VERSION before a resource's body; true when one was read.
bool AcceptResourceOption(CTokenCursor& cursor);

} // namespace NRc
