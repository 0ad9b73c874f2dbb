#pragma once
// What the service-test documents give the running program: their file types (registered with the
// script family's variant when the family is registered), their factories, and the report the unit
// menus' file commands build for a test file.

// Once, while the program registers its documents.
void InstallServiceTests();
