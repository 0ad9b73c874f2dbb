#pragma once
// The order of names in the file dialog's list, the same in every locale: runs of digits compare
// by their value (S1, S2, S10), other characters without regard to case.
#include <QStringView>

namespace NPlatform {

// Below zero when a comes before b, above when after; zero only for the very same text. Names
// alike but for case or leading zeros still get an order of their own, so a sort never depends on
// where it started.
int CompareFileNames(QStringView a, QStringView b);

} // namespace NPlatform
