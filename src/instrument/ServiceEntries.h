#pragma once
// How a unit reaches the service tests, which sit above the instrument layer: the service-test
// library installs one IServiceEntries at start-up (tests install doubles), and each unit binds its
// service entries of the menu through CInstrumentSystemBase::AddServiceMenu. Without an installed
// interface the entries stay greyed. Every operation has a default that offers nothing, so that an
// installation provides only the entries it has.
#include <memory>

class CInstrumentSystemBase;

// The problem-diagnostic data one unit keeps between uses, and the dialog that writes the package.
class IUnitProblemDiagnostic {
public:
    virtual ~IUnitProblemDiagnostic() = default;
    // From and to the unit's problem-diagnostic file; false when that failed.
    virtual bool ReadFromFile() = 0;
    virtual bool WriteToFile() = 0;
    // The dialog, modal; true when it was closed with OK.
    virtual bool ShowDialog(CInstrumentSystemBase& unit) = 0;
};

class IServiceEntries {
public:
    virtual ~IServiceEntries() = default;
    // The unit's problem-diagnostic data, read from its file or, when it has none, written there;
    // none when the unit cannot have it.
    virtual std::unique_ptr<IUnitProblemDiagnostic> MakeProblemDiagnostic(CInstrumentSystemBase& /*unit*/) {
        return nullptr;
    }
    // Import Service Tests: whether the entry is offered, and the test files of the script variant
    // chosen and opened in their windows.
    virtual bool OffersServiceTestImport() const { return false; }
    virtual void ImportServiceTestFiles(int /*variant*/) {}
};
