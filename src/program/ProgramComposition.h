#pragma once
// The program put together: every hook through which a lower library reaches a higher one, the
// document and report registrations, the units' start with their windows and service entries,
// and the options the application object starts with. The program and every test that runs the
// whole program compose it here, so both run the same program. The object puts back, when it
// goes, every hook and registration it replaced.
#include "app/BaseApp.h"

#include <memory>

class CDefaults;
class CT410App;
class CT3SPCManager;

namespace NPlatform {
class CAppHost;
}

class CProgramComposition {
public:
    // Installs what must be in place before the application object exists.
    CProgramComposition();
    // Detaches from the application if still attached, then puts everything back.
    ~CProgramComposition();
    CProgramComposition(const CProgramComposition&) = delete;
    CProgramComposition& operator=(const CProgramComposition&) = delete;

    // The options of the application object: its document kinds and report items, its default
    // sample, the method wizard, the units' start and end, and the SPC manager. The host is the
    // caller's, as are a logger and the crash handlers where a caller wants others.
    SAppOptions MakeAppOptions(NPlatform::CAppHost* host);
    // What needs the application object, before it starts: the report windows, the sample
    // reports' sender, the file selectors' destinations and the units' event-log report.
    void Attach(CT410App& app);
    // Once the application has ended, before its object goes; nothing when not attached.
    void Detach();

    // The SPC manager the application made at its start; null before and after.
    CT3SPCManager* GetSPCManager() const;

private:
    struct SReplaced;
    struct SAttached;

    const CDefaults* Defaults() const;
    int StartUnits(int list);

    std::unique_ptr<SReplaced> m_replaced;
    std::unique_ptr<SAttached> m_attached;
    CT410App* m_app = nullptr;
    std::weak_ptr<CT3SPCManager> m_spc;
};
