#pragma once
// The evacuation settings in a form: the choice of a preset or custom values, and the custom
// rate, medium crossover (as a pressure or a vacuum level), fast crossover, target and time. The
// sub-editor serves the evacuation page, the evacuation step's dialog and the run wizard; the page
// adds it to the conditions' frame.
#include "forms/editors/MMIEditor.h"
#include "forms/editors/SubEditor.h"

class CLPEvacuation;
struct zEvent;

class CLPEvacSubEditor : public CSubEditor {
public:
    CLPEvacSubEditor(CMMBaseView* host, CLPEvacuation* evacuation);
    ~CLPEvacSubEditor() override;

    // The fields show the effective values of the choice: a preset's values, or the custom ones.
    // A preset also sets the stored gauge to its own (no medium crossover).
    void LoadFields();
    // The enable rules; a locked sub-editor (a run holds the file, or a read-only window) keeps
    // every field disabled.
    void UpdateEnables();
    void SetLocked(bool locked);
    bool IsLocked() const { return m_locked; }

private:
    INT OnChoiceChanged(zEvent* event);
    INT OnGaugeChanged(zEvent* event);
    void Enable(int controlId, bool enable);

    CLPEvacuation* m_evacuation;
    bool m_locked = false;
};

class CLPEvacEditor : public CMMIEditor {
public:
    static constexpr UINT kTemplate = 19013;
    static constexpr WORD kRunMask = 54;

    CLPEvacEditor(CLPEvacuation* evacuation, CContainer* container, Hub* hub, const CFileSpec& spec);

    void RefreshAll() override;
    void OnNotify(const CHubKey& key, CBaseRequest& event) override;
    CLPEvacSubEditor* GetSubEditor() const { return m_sub; }

private:
    void UpdateEnables();

    CLPEvacSubEditor* m_sub = nullptr;
    Hub* m_hub;
    WORD m_mode = 0;
};
