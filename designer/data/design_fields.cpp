#include "designer/data/design_fields.h"

#include <memory>

#include "data/db_dataset.h"
#include "platform/core/exception.h"
#include "platform/core/string_list.h"
#include "platform/data/ado.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"

void DesignFieldList(TpgwDataSet* dataSet, TStrings& list) {
    list.Clear();
    if (!dataSet) return;
    dataSet->GetFieldList(list);
    auto* db = dynamic_cast<TpgwDBDataset*>(dataSet);
    TDataSet* source = db ? db->DataSet() : nullptr;
    if (list.Count() > 0 || !source || source->Active()) return;
    // A closed data set has no fields yet: its definitions come from the database. A table is
    // described alone, so that a stale master link or index cannot spoil the description.
    try {
        std::unique_ptr<TADOTable> plain;
        if (auto* table = dynamic_cast<TADOTable*>(source)) {
            plain = std::make_unique<TADOTable>(nullptr);
            plain->SetConnection(table->Connection());
            plain->SetTableName(table->TableName());
        }
        TFieldDefs& defs = plain ? plain->FieldDefs() : source->FieldDefs();
        if (!defs.Updated()) defs.Update();
        for (int i = 0; i < defs.Count(); ++i)
            list.Add(defs.Items(i).Name);
    } catch (const Exception&) {
        // A data set that cannot describe itself (no connection, bad SQL) lists nothing.
    }
}
