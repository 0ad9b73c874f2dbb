#pragma once
// The controls one script declared, kind by kind, with the dialog identifiers handed to new
// controls and the declaration order. Copyable: controls are copied with their values.
#include "udr/controls/UDRControl.h"

#include <list>

class CUDRControlSet {
public:
    CUDRControlSet() = default;
    // The copy's identifier counters are 0; it has no form and no owner editor.
    CUDRControlSet(const CUDRControlSet& other);
    // Keeps this set's counters; no form and no owner editor afterwards.
    CUDRControlSet& operator=(const CUDRControlSet& other);
    ~CUDRControlSet() = default;

    // The first control with the identifier, searched kind by kind: graph bars, statics, file
    // selects, samples, numerics, sub-dialogs, check boxes, list boxes, texts, DFT models.
    CUDRControl* Find(const CStr& id);

    // Makes a control of the kind with its dialog identifiers and appends it to its kind's list
    // (not to order); none for an unknown kind.
    CUDRControl* MakeControl(int kind, const CStr& id);

    int nextButtonId = 2570;
    int nextEditId = 2550;
    int nextLabelId = 2555;
    int nextStaticId = 2575;
    int nextDftId = 2586;
    int nextCheckId = 2580;
    int nextListId = 2585;
    std::list<CStr> order;
    std::list<CUDRSample> samples;
    std::list<CUDRTextField> texts;
    std::list<CUDRNumericField> numerics;
    std::list<CUDRStaticField> statics;
    std::list<CUDRFileSelect> fileSelects;
    std::list<CUDRGraphBars> graphBars;
    std::list<CUDRSubDialog> subDialogs;
    std::list<CUDRCheckBoxField> checkBoxes;
    std::list<CUDRListBox> listBoxes;
    std::list<CUDRDFTModel> dftModels;
    void* view = nullptr;        // the form the fields were made on; never set here
    void* ownerEditor = nullptr; // told to run the script again; never set here
    CStr setId;

private:
    void CopyControls(const CUDRControlSet& other);
    template <class T> static CUDRControl* FindIn(std::list<T>& list, const CStr& id);
    template <class T> T& Append(std::list<T>& list, const CStr& id);
};
