#pragma once
// The field list the database dialogs show for a data set: its GetFieldList (aliases where it
// has them), or, for a closed source data set that lists nothing yet, the names the database
// describes for it.

class TStrings;
class TpgwDataSet;

void DesignFieldList(TpgwDataSet* dataSet, TStrings& list);
