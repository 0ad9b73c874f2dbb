// Unit labels are string resources whose numbers the unit family table fixes; the script names
// them by number. This one label is empty: records without a label of their own use it.
#define IDS_UNIT_NO_LABEL 1100
