#include "designer/data/db_dialogs.h"

// The dialogs are not built yet: every one answers Cancel.
bool EditQuerySQL(TpgwCustomQuery&, TComponent*) {
    return false;
}
bool EditQueryParams(TpgwParams&, TComponent*) {
    return false;
}
bool EditFieldAliases(TpgwCustomDataset&, TComponent*) {
    return false;
}
bool EditMasterDetail(TpgwCustomTable&, TComponent*) {
    return false;
}
