/*
 * Keeps the single shell pointer that containers look up, null until installed; setting one hands
 * back the previous.
 */
#include "forms/editors/ContainerShell.h"

namespace {
IContainerShell*& Shell() {
    static IContainerShell* shell = nullptr;
    return shell;
}
} // namespace

IContainerShell* SetContainerShell(IContainerShell* shell) {
    IContainerShell* previous = Shell();
    Shell() = shell;
    return previous;
}

IContainerShell* GetContainerShell() {
    return Shell();
}
