#pragma once
// The report-side database objects a template holds on its data page or dialog pages,
// independent of the database access: query parameters that follow the SQL text, the data
// sets that own their class-library data set (table and query forms) and the lookup combo box
// of dialog pages.

#include <memory>
#include <string>
#include <vector>

#include "data/db_dataset.h"
#include "platform/core/collection.h"
#include "platform/core/exception.h"
#include "platform/data/field.h"
#include "report/dialog_control.h"

class TDataSource;
class TDBLookupComboBox;
class TStringList;
class TwynEngine;

// Errors of the report's database objects that name what the template asked for.
LUMETRA_EXCEPTION(EpgwError, Exception);

class TpgwParamItem : public TCollectionItem {
    LUMETRA_CLASS(TpgwParamItem, TCollectionItem)
public:
    explicit TpgwParamItem(TCollection* collection) : TCollectionItem(collection) {}
    static void RegisterProperties(TClassBuilder<TpgwParamItem>& b);

    const std::string& Name() const { return name_; }
    void SetName(const std::string& value) { name_ = value; }
    TFieldType DataType() const { return dataType_; }
    void SetDataType(TFieldType value) { dataType_ = value; }
    // A report expression whose value the parameter takes when the query opens.
    const std::string& Expression() const { return expression_; }
    void SetExpression(const std::string& value) { expression_ = value; }
    const Variant& Value() const { return value_; }
    void SetValue(const Variant& value) { value_ = value; }
    // Copies all four from another item of this class.
    void Assign(const TPersistent* source) override;

private:
    std::string name_;
    TFieldType dataType_ = ftUnknown;
    std::string expression_;
    Variant value_;
};

class TpgwParams : public TCollection {
    LUMETRA_CLASS(TpgwParams, TCollection)
public:
    explicit TpgwParams(TPersistent* owner = nullptr);

    TpgwParamItem* Add() { return static_cast<TpgwParamItem*>(TCollection::Add()); }
    TpgwParamItem* GetItems(int index) const {
        return static_cast<TpgwParamItem*>(TCollection::Items(index));
    }
    // Case-insensitive; null when absent.
    TpgwParamItem* Find(std::string_view name) const;
    int IndexOf(std::string_view name) const;
    bool IgnoreDupParams() const { return ignoreDupParams_; }
    void SetIgnoreDupParams(bool value) { ignoreDupParams_ = value; }
    // Rebuilds the items from the parameters the SQL text names, keeping the settings of the
    // names that stay.
    void UpdateFromSQL(const std::string& sql);

private:
    bool ignoreDupParams_ = false;
};

// A data set that owns its class-library data set (the subclass creates it and sets it as
// DataSet before this constructor runs).
class TpgwCustomDataset : public TpgwDBDataset {
    LUMETRA_CLASS(TpgwCustomDataset, TpgwDBDataset)
public:
    explicit TpgwCustomDataset(TComponent* owner);
    ~TpgwCustomDataset() override;
    static void RegisterProperties(TClassBuilder<TpgwCustomDataset>& b);

    TpgwDBDataset* Master() const { return master_; }
    // Raises EpgwError "Circular master reference is not allowed" for this data set itself or
    // one whose chain of masters leads back to it; Master then stays as it was.
    void SetMaster(TpgwDBDataset* value);
    // The source data set's filter, read and written through.
    std::string Filter() const;
    void SetFilter(const std::string& value);
    bool Filtered() const;
    void SetFiltered(bool value);
    // Shows the source data set of Master.
    TDataSource* MasterSource() const { return masterSource_; }
    // Set by the subclasses: the owned data set has a connection.
    bool ConnectionAssigned() const { return connectionAssigned_; }
    void SetConnectionAssigned(bool value) { connectionAssigned_ = value; }

    // The source data set's state, for scripts.
    bool Active() const;
    void SetActive(bool value);

    void SetParent(TpgwComponent* value) override;
    void SetUserName(const std::string& value) override;
    void AfterPaste() override;
    // Made on a page of the designer: the parent came with the owner, before this class was
    // built, so the report's list is joined here.
    void AfterCreateInDesigner() override;

protected:
    virtual void ApplyMasterSource(TDataSource*) {}
    virtual void ApplyMasterFields(const std::string&) {}
    // Lets go of the master before the subclass frees its data set, which the master source
    // may still be linked to.
    void ReleaseMaster();
    void Notification(TComponent* component, TOperation operation) override;

private:
    TpgwDBDataset* master_ = nullptr;
    TDataSource* masterSource_ = nullptr; // owned (a child component)
    bool connectionAssigned_ = false;
};

class TpgwCustomTable : public TpgwCustomDataset {
    LUMETRA_CLASS(TpgwCustomTable, TpgwCustomDataset)
public:
    explicit TpgwCustomTable(TComponent* owner) : TpgwCustomDataset(owner) {}
    static void RegisterProperties(TClassBuilder<TpgwCustomTable>& b);

    // Lines detail=master joined by ";": the master side (through the master's aliases) goes
    // to ApplyMasterFields, the detail side to the index field names.
    const std::string& MasterFields() const { return masterFields_; }
    void SetMasterFields(const std::string& value);
    // The pairs of a template take effect once every property is read, Master included: the
    // index fields become the pairs' own unless the stored ones begin with them.
    void Loaded() override;

    virtual std::string GetIndexFieldNames() const { return {}; }
    virtual std::string GetIndexName() const { return {}; }
    virtual std::string GetTableName() const { return {}; }
    virtual void SetIndexFieldNames(const std::string&) {}
    virtual void SetIndexName(const std::string&) {}
    virtual void SetTableName(const std::string&) {}

protected:
    // Alias to field name through Master when it is set, else unchanged.
    std::string MapMasterName(const std::string& name) const;
    // The master side and the detail side of the pairs, each through its aliases.
    void SplitMasterFields(std::vector<std::string>& masterNames,
                           std::vector<std::string>& detailNames) const;

private:
    std::string masterFields_;
};

class TpgwCustomQuery : public TpgwCustomDataset {
    LUMETRA_CLASS(TpgwCustomQuery, TpgwCustomDataset)
public:
    explicit TpgwCustomQuery(TComponent* owner);
    ~TpgwCustomQuery() override;
    static void RegisterProperties(TClassBuilder<TpgwCustomQuery>& b);

    TpgwParams* Params() const { return params_.get(); }
    void SetParams(TpgwParams* value);
    // The visual model of the query builder, kept with the query.
    const std::string& SQLSchema() const { return sqlSchema_; }
    void SetSQLSchema(const std::string& value) { sqlSchema_ = value; }
    bool IgnoreDupParams() const;
    // Rebuilds the parameters from the SQL text.
    void SetIgnoreDupParams(bool value);
    // Raises EpgwError 'Parameter "x" not found'.
    TpgwParamItem* ParamByName(const std::string& name) const;

    virtual void SetSQL(TStrings*) {}
    virtual TStringList* GetSQL() { return nullptr; }
    virtual void UpdateParams() {}
    // A new engine over this query's connection (the caller owns it); none here.
    virtual TwynEngine* CreateQueryBuilderEngine() { return nullptr; }

    void DefineProperties(TFiler& filer) override;
    void Loaded() override;

protected:
    virtual void HandleBeforeOpen(TDataSet* sender);
    virtual void HandleSQLChange(TObject* sender);
    // Hooks the source's BeforeOpen and the GetSQL list's change event; the subclass's
    // constructor calls it once its list and data set exist.
    void HookSourceEvents();

private:
    std::unique_ptr<TpgwParams> params_;
    std::string sqlSchema_;
    std::function<void(TDataSet*)> savedBeforeOpen_;
    std::function<void(TObject*)> savedSQLChange_;
};

class TpgwDBLookupComboBox : public TpgwDialogControl {
    LUMETRA_CLASS(TpgwDBLookupComboBox, TpgwDialogControl)
public:
    explicit TpgwDBLookupComboBox(TComponent* owner);
    ~TpgwDBLookupComboBox() override;
    static void RegisterProperties(TClassBuilder<TpgwDBLookupComboBox>& b);

    TDBLookupComboBox& LookupControl() const;
    TpgwDBDataset* DataSet() const { return dataSet_; }
    void SetDataSet(TpgwDBDataset* value);
    std::string GetDataSetName() const;
    void SetDataSetName(const std::string& value);
    std::string GetKeyField() const;
    void SetKeyField(const std::string& value);
    std::string GetListField();
    void SetListField(const std::string& value);
    bool AutoOpenDataSet() const { return autoOpenDataSet_; }
    void SetAutoOpenDataSet(bool value) { autoOpenDataSet_ = value; }
    // The control's key value and text, for scripts.
    Variant KeyValue() const;
    void SetKeyValue(const Variant& value);
    std::string Text() const;

    void PrepareForRun() override;
    void UpdateListSource();
    void HandleActivate(TpgwComponent* page);
    std::string ClassDescription() const override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TpgwDBDataset* dataSet_ = nullptr;
    std::string dataSetName_;
    bool autoOpenDataSet_ = false;
    TDataSource* listSource_ = nullptr; // owned
};

// Enters the lookup combo box in the object registry (image 41); entered as the start-up of
// module "pgwCustomDB".
void RegisterCustomDBClasses();
void UnregisterCustomDBClasses();
// Script binding of the adapter and of the objects above (module "pgwCustomDBRTTI"); it
// stands on the data-set module "ks_idbrtti".
void RegisterCustomDBBinding();
void UnregisterCustomDBBinding();
