#pragma once
// The modal dialogs that edit the report's database components: a query's SQL (with the query
// builder and the parameters at hand), a query's parameters, a data set's user name and field
// aliases, a table's master field links. Each returns true on OK; Cancel leaves the object as it
// was.

class TComponent;
class TpgwCustomDataset;
class TpgwCustomQuery;
class TpgwCustomTable;
class TpgwParams;

bool EditQuerySQL(TpgwCustomQuery& query, TComponent* owner);
bool EditQueryParams(TpgwParams& params, TComponent* owner);
bool EditFieldAliases(TpgwCustomDataset& dataset, TComponent* owner);
bool EditMasterDetail(TpgwCustomTable& table, TComponent* owner);
