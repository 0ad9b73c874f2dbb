#pragma once
// Import Service Tests: the operator picks one or more test files of a script variant and each opens
// in its window. A test that cannot be written, or whose read failed, opens for viewing only; one
// that does not open is discarded and its file left as it is.

// The number of windows opened.
int ImportServiceTestFiles(int variant);
