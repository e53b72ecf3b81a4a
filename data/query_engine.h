#pragma once
// The data access of the visual query builder: an engine lists the tables a user may pick and
// their fields, and runs the built statement. The builder's model holds fields as TwynField.

#include <string>

#include "platform/core/collection.h"
#include "platform/core/component.h"

class TDataSet;
class TStrings;

// A field of a table panel: its name and the ordinal of its TFieldType.
class TwynField : public TCollectionItem {
    LUMETRA_CLASS(TwynField, TCollectionItem)
public:
    explicit TwynField(TCollection* collection) : TCollectionItem(collection) {}
    static void RegisterProperties(TClassBuilder<TwynField>& b);

    const std::string& Name() const { return name_; }
    void SetName(const std::string& value) { name_ = value; }
    int FieldType() const { return fieldType_; }
    void SetFieldType(int value) { fieldType_ = value; }
    // The name as it goes into SQL: in double quotes when it holds a blank or "/".
    std::string QuotedName() const;

private:
    std::string name_;
    int fieldType_ = 0;
};

class TwynFieldList : public TCollection {
    LUMETRA_CLASS(TwynFieldList, TCollection)
public:
    explicit TwynFieldList(TPersistent* owner = nullptr);
    TwynField* Items(int index) const { return static_cast<TwynField*>(TCollection::Items(index)); }
    TwynField* AddField(const std::string& name, int fieldType);
};

class TwynEngine : public TComponent {
    LUMETRA_CLASS(TwynEngine, TComponent)
public:
    explicit TwynEngine(TComponent* owner) : TComponent(owner) {}
    static void RegisterProperties(TClassBuilder<TwynEngine>& b);

    // An option of the engine; the builder itself never reads it.
    bool ShowSystemTables() const { return showSystemTables_; }
    void SetShowSystemTables(bool value) { showSystemTables_ = value; }

    // Clears fields and fills it: "*" with type 0, then one item per column of the table. A
    // table that cannot be opened leaves it empty; no error reaches the caller.
    virtual void FillFieldList(const std::string& tableName, TwynFieldList& fields);
    // The table names the user may pick.
    virtual void FillTableList(TStrings& list);
    // The data set that shows the query's result.
    virtual TDataSet* ResultSet();
    // Sets the text of the result data set's query.
    virtual void ApplySQL(const std::string& sql);

private:
    bool showSystemTables_ = false;
};
