#pragma once
// The editor windows of the documents: each document the program opens gets a container frame as
// an MDI child of the main frame, showing its basic view first.
class CCoordSubset;
class CContainer;

// Null when the frame or its first page cannot be made.
CContainer* OpenDocumentEditorFrame(CCoordSubset& document);
// Makes every document's OpenEditorFrame use OpenDocumentEditorFrame.
void InstallDocumentEditorFrames();
