#pragma once
// The controls a script declares, one record per kind, with the fields the declaration fills.
// The controls live in a CUDRControlSet; the window half (fields on a form) is not built, so
// these records keep values only.
#include "core/text/Str.h"
#include "udr/models/DFTModelSpec.h"
#include "udr/models/DoubleMatrix.h"

#include <map>
#include <string>
#include <vector>

class CUDRControlSet;

class CUDRControl {
public:
    enum EKind {
        kNone = 0,
        kText = 1,
        kSample = 2,
        kFileSelect = 3,
        kGraphBars = 4,
        kNumeric = 5,
        kStatic = 6,
        kSubDialog = 7,
        kCheckBox = 8,
        kListBox = 9,
        kDFTModel = 10,
    };

    virtual ~CUDRControl() = default;

    int controlId = 0;
    CUDRControlSet* owner = nullptr;
    int kind = kNone;
    CStr id;

protected:
    CUDRControl(int controlKind, const CStr& controlName) : kind(controlKind), id(controlName) {}
    CUDRControl(const CUDRControl&) = default;
    // The target stays in its own set.
    CUDRControl& operator=(const CUDRControl& other);
};

class CUDRStringField : public CUDRControl {
public:
    CStr value;

protected:
    using CUDRControl::CUDRControl;
};

class CUDRTextField : public CUDRStringField {
public:
    explicit CUDRTextField(const CStr& name = CStr()) : CUDRStringField(kText, name) {}
};

class CUDRSample : public CUDRControl {
public:
    explicit CUDRSample(const CStr& name = CStr()) : CUDRControl(kSample, name) {}

    // 0.0, or an empty text, when the key is absent.
    double GetNumber(const std::string& key) const;
    CStr GetText(const std::string& key) const;

    CStr description;
    CStr label;
    CStr subtype;
    CStr samplePath;
    int staticId = 0;
    std::map<std::string, double> sampleNumbers;
    std::map<std::string, CStr> sampleTexts;
    std::map<std::string, std::vector<double>> sampleLists;
};

class CUDRFileSelect : public CUDRStringField {
public:
    explicit CUDRFileSelect(const CStr& name = CStr()) : CUDRStringField(kFileSelect, name) {}
    CStr label;
    CStr description;
    int staticId = 0;
};

class CUDRGraphBars : public CUDRControl {
public:
    explicit CUDRGraphBars(const CStr& name = CStr()) : CUDRControl(kGraphBars, name) {}
    double low = 0.0;
    double high = 0.0;
    int barMode = 0;
};

class CUDRNumericField : public CUDRControl {
public:
    explicit CUDRNumericField(const CStr& name = CStr()) : CUDRControl(kNumeric, name) {}
    CStr label;
    CStr units;
    double value = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    int labelId = 0;
};

class CUDRStaticField : public CUDRStringField {
public:
    explicit CUDRStaticField(const CStr& name = CStr()) : CUDRStringField(kStatic, name) {}
};

class CUDRSubDialog : public CUDRControl {
public:
    explicit CUDRSubDialog(const CStr& name = CStr()) : CUDRControl(kSubDialog, name) {}
    CStr label;
    CStr nestedSetId;
    CUDRControlSet* nestedSet = nullptr; // not owned
};

class CUDRCheckBoxField : public CUDRControl {
public:
    explicit CUDRCheckBoxField(const CStr& name = CStr()) : CUDRControl(kCheckBox, name) {}
    BYTE isChecked = 0;
};

struct SUDRListItem {
    CStr text;
    int checkState = 0;
};

class CUDRListBox : public CUDRControl {
public:
    explicit CUDRListBox(const CStr& name = CStr()) : CUDRControl(kListBox, name) {}
    int labelId = 0;
    CStr label;
    std::vector<SUDRListItem> items;
};

// How the model-spec editor reports changes. Each adaptor calls its notification and answers 0,
// so a notification can serve as a change handler that lets the dispatch go on.
class CModelSpecChangeNotify {
public:
    virtual ~CModelSpecChangeNotify() = default;
    virtual void OnModelChanged() {}
    virtual int OnModelChangedEvent() {
        OnModelChanged();
        return 0;
    }
    virtual void OnFilterChanged() {}
    virtual int OnFilterChangedEvent() {
        OnFilterChanged();
        return 0;
    }
    virtual void OnSelectionChanged() {}
    virtual int OnEvent() {
        OnSelectionChanged();
        return 0;
    }
};

class CUDRDFTModel : public CUDRControl, public CModelSpecChangeNotify {
public:
    explicit CUDRDFTModel(const CStr& name = CStr()) : CUDRControl(kDFTModel, name) {}
    CUDRDFTModel(const CUDRDFTModel&) = default;
    CUDRDFTModel(CUDRDFTModel&& other) noexcept;
    CUDRDFTModel& operator=(const CUDRDFTModel& other);

    // Drops the model data and takes them afresh from the program's model list; marks the
    // set's form modified when it has one.
    void OnModelChanged() override;

    CDFTModelSpec spec;
    int editorIds[4] = {0, 0, 0, 0};
    void* specEditor = nullptr; // the form half's editor; never made here
    CStr sampleId;
    double rhoMin = 0.0;
    std::vector<double> pressures;
    std::vector<double> widths;
    CDoubleMatrix kernel;
};
