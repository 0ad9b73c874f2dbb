#pragma once
// Gives a wizard type the monitors its run states follow their runs with: each follows the type's
// script channel, for the type's unit and over the type's samples data.
class CAnalysisWizardType;

void InstallRunMonitor(CAnalysisWizardType& type);
