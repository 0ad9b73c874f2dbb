/*
 * Stores a script's controls in one list per kind, finds them by identifier and makes new ones
 * with their dialog identifiers. MakeControl picks the list and draws from the set's counters,
 * while Append builds the control and ties it to the set. MakeControl does not look for an
 * existing identifier, so a caller that wants no duplicates calls Find first.
 */
#include "udr/controls/UDRControlSet.h"

// Compares one by one in list order, so the earliest of several equal identifiers wins.
template <class T> CUDRControl* CUDRControlSet::FindIn(std::list<T>& list, const CStr& id) {
    for (T& control : list) {
        if (control.id == id)
            return &control;
    }
    return nullptr;
}

// The returned reference stays valid while the list grows, because std::list does not move its
// elements; this is what lets MakeControl hand out pointers.
template <class T> T& CUDRControlSet::Append(std::list<T>& list, const CStr& id) {
    T& control = list.emplace_back(id);
    control.owner = this;
    return control;
}

CUDRControlSet::CUDRControlSet(const CUDRControlSet& other)
    : nextButtonId(0), nextEditId(0), nextLabelId(0), nextStaticId(0), nextDftId(0), nextCheckId(0),
      nextListId(0) {
    CopyControls(other);
}

CUDRControlSet& CUDRControlSet::operator=(const CUDRControlSet& other) {
    if (this != &other)
        CopyControls(other);
    return *this;
}

// Leaves the identifier counters alone, which is why the copy constructor sets them itself and
// assignment keeps the target's.
void CUDRControlSet::CopyControls(const CUDRControlSet& other) {
    order = other.order;
    samples = other.samples;
    texts = other.texts;
    numerics = other.numerics;
    statics = other.statics;
    fileSelects = other.fileSelects;
    graphBars = other.graphBars;
    subDialogs = other.subDialogs;
    checkBoxes = other.checkBoxes;
    listBoxes = other.listBoxes;
    dftModels = other.dftModels;
    setId = other.setId;
    view = nullptr;
    ownerEditor = nullptr;
}

// The order of the searches decides the answer when controls of different kinds share an
// identifier: a graph bars control hides a text field of the same name.
CUDRControl* CUDRControlSet::Find(const CStr& id) {
    if (CUDRControl* found = FindIn(graphBars, id))
        return found;
    if (CUDRControl* found = FindIn(statics, id))
        return found;
    if (CUDRControl* found = FindIn(fileSelects, id))
        return found;
    if (CUDRControl* found = FindIn(samples, id))
        return found;
    if (CUDRControl* found = FindIn(numerics, id))
        return found;
    if (CUDRControl* found = FindIn(subDialogs, id))
        return found;
    if (CUDRControl* found = FindIn(checkBoxes, id))
        return found;
    if (CUDRControl* found = FindIn(listBoxes, id))
        return found;
    if (CUDRControl* found = FindIn(texts, id))
        return found;
    return FindIn(dftModels, id);
}

// Identifiers are taken by post-increment, so the counter holds the next free number. In a
// default-constructed set the first numeric field gets label 2555 and edit 2550, the second 2556
// and 2551. Samples, file selects, statics, list box labels and DFT models all draw on
// nextStaticId.
CUDRControl* CUDRControlSet::MakeControl(int kind, const CStr& id) {
    switch (kind) {
    case CUDRControl::kText: {
        auto& c = Append(texts, id);
        c.controlId = nextEditId++;
        return &c;
    }
    case CUDRControl::kSample: {
        auto& c = Append(samples, id);
        c.staticId = nextStaticId++;
        c.controlId = nextButtonId++;
        return &c;
    }
    case CUDRControl::kFileSelect: {
        auto& c = Append(fileSelects, id);
        c.staticId = nextStaticId++;
        c.controlId = nextButtonId++;
        return &c;
    }
    // Takes no dialog identifier, so controlId stays 0.
    case CUDRControl::kGraphBars:
        return &Append(graphBars, id);
    case CUDRControl::kNumeric: {
        auto& c = Append(numerics, id);
        c.labelId = nextLabelId++;
        c.controlId = nextEditId++;
        return &c;
    }
    case CUDRControl::kStatic: {
        auto& c = Append(statics, id);
        c.controlId = nextStaticId++;
        return &c;
    }
    case CUDRControl::kSubDialog: {
        auto& c = Append(subDialogs, id);
        c.controlId = nextButtonId++;
        return &c;
    }
    case CUDRControl::kCheckBox: {
        auto& c = Append(checkBoxes, id);
        c.controlId = nextCheckId++;
        return &c;
    }
    case CUDRControl::kListBox: {
        auto& c = Append(listBoxes, id);
        c.labelId = nextStaticId++;
        c.controlId = nextListId++;
        return &c;
    }
    case CUDRControl::kDFTModel: {
        auto& c = Append(dftModels, id);
        // As the first control of a default-constructed set, it gets editorIds 0, 2586, 2575 and
        // 2587, and controlId repeats the last one. Each model uses up two numbers of nextDftId.
        c.editorIds[0] = 0;
        c.editorIds[1] = nextDftId++;
        c.editorIds[2] = nextStaticId++;
        c.editorIds[3] = nextDftId++;
        c.controlId = c.editorIds[3];
        return &c;
    }
    // Also reached by kind 0, which stands for an unknown type text; no counter moves, and the
    // caller must check for null.
    default:
        return nullptr;
    }
}
