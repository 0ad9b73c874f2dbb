#pragma once
// Registration of the statistics items' makers by their type codes.

// The one- and two-variable statistics items become known to the report item list.
void InstallScrStatItemMakers();
