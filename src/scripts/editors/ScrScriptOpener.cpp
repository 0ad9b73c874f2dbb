/*
 * Holds the program's single opener pointer, null until one is installed; setting returns the
 * previous one so a caller can reinstate it.
 */
#include "scripts/editors/ScrScriptOpener.h"

namespace {

IScrScriptOpener*& ScrScriptOpenerSlot() {
    static IScrScriptOpener* opener = nullptr;
    return opener;
}

} // namespace

IScrScriptOpener* SetScrScriptOpener(IScrScriptOpener* opener) {
    IScrScriptOpener* previous = ScrScriptOpenerSlot();
    ScrScriptOpenerSlot() = opener;
    return previous;
}

IScrScriptOpener* GetScrScriptOpener() {
    return ScrScriptOpenerSlot();
}
