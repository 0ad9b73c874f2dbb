#pragma once
// The report system's side of the file selectors' destinations: after files of kinds 5 to 8 are
// chosen the report destination dialog runs (no name with several files), for kind 9 the export
// destination dialog with its "Default" entry chosen; the selector's own form gets the
// destination's sub-editor. Installed once at start-up.
class IDestinationEditor;

// The process-wide editor the selectors call (lives for the program's run).
IDestinationEditor& SelectorDestinationEditor();
// Plugs it into the file selectors; returns the editor that was there.
IDestinationEditor* InstallSelectorDestinations();
