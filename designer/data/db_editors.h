#pragma once
// The designer's editors of the report's database components: what a double click on a
// database, data set or query opens, and the object inspector's editors of their properties
// (aliases, master links, SQL, parameters, data-set and field choices, the ADO connection
// string, table and index names).

#include "report/property_editors.h"

class TpgwComponentEditor;

// A double click on a database runs the connection wizard on it, when one is registered. The
// wizard is found by class name and given the database through its published "Database".
class TpgwCustomDatabaseEditor : public TpgwComponentEditor {
    LUMETRA_CLASS(TpgwCustomDatabaseEditor, TpgwComponentEditor)
public:
    using TpgwComponentEditor::TpgwComponentEditor;
    bool HasEditor() override { return true; }
    bool Edit() override;
};

class TpgwCustomDataSetEditor : public TpgwComponentEditor {
    LUMETRA_CLASS(TpgwCustomDataSetEditor, TpgwComponentEditor)
public:
    using TpgwComponentEditor::TpgwComponentEditor;
    bool HasEditor() override { return true; }
    // The alias editor; OK refreshes the designer's data tree.
    bool Edit() override;
};

class TpgwCustomQueryEditor : public TpgwComponentEditor {
    LUMETRA_CLASS(TpgwCustomQueryEditor, TpgwComponentEditor)
public:
    using TpgwComponentEditor::TpgwComponentEditor;
    bool HasEditor() override { return true; }
    // The SQL editor; OK refreshes the designer's data tree.
    bool Edit() override;
};

class TpgwFieldAliasesProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwFieldAliasesProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    int GetAttributes() override;
    bool Edit() override;
};

// Nothing to edit while the table has no master.
class TpgwMasterFieldsProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwMasterFieldsProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    int GetAttributes() override;
    // The links as stored, so the inspector shows them.
    std::string GetValue() override;
    bool Edit() override;
};

class TpgwSQLProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwSQLProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    int GetAttributes() override;
    bool Edit() override;
};

// Nothing to edit while the query has no parameters.
class TpgwParamsProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwParamsProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    int GetAttributes() override;
    bool Edit() override;
};

// The database components' own choices of a data set and of a field, apart from the standard
// editors that carry the same names.
namespace pgwdb {

// A data set of the report by its user name; a data set is never offered as its own master.
// A name the report lacks raises "prInvProp" and keeps the value.
class TpgwDataSetProperty : public TpgwComponentProperty {
    LUMETRA_CLASS(TpgwDataSetProperty, TpgwComponentProperty)
public:
    using TpgwComponentProperty::TpgwComponentProperty;
    int GetAttributes() override;
    std::string GetValue() override;
    void GetValues() override;
    void SetValue(const std::string& text) override;
};

// A field of the lookup combo box's data set.
class TpgwDataFieldProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwDataFieldProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    int GetAttributes() override;
    std::string GetValue() override;
    void GetValues() override;
    void SetValue(const std::string& text) override;
};

} // namespace pgwdb

// The connection string through the data-link dialog; an open connection is opened again
// with the new string.
class TpgwDatabaseNameProperty : public TpgwStringProperty {
    LUMETRA_CLASS(TpgwDatabaseNameProperty, TpgwStringProperty)
public:
    using TpgwStringProperty::TpgwStringProperty;
    int GetAttributes() override;
    bool Edit() override;
};

// An unassigned database shows the default connection that stands in for it.
class TpgwDatabaseProperty : public TpgwComponentProperty {
    LUMETRA_CLASS(TpgwDatabaseProperty, TpgwComponentProperty)
public:
    using TpgwComponentProperty::TpgwComponentProperty;
    std::string GetValue() override;
};

class TpgwTableNameProperty : public TpgwStringProperty {
    LUMETRA_CLASS(TpgwTableNameProperty, TpgwStringProperty)
public:
    using TpgwStringProperty::TpgwStringProperty;
    int GetAttributes() override;
    // The tables of the table's connection.
    void GetValues() override;
    void SetValue(const std::string& text) override;
};

class TpgwIndexNameProperty : public TpgwStringProperty {
    LUMETRA_CLASS(TpgwIndexNameProperty, TpgwStringProperty)
public:
    using TpgwStringProperty::TpgwStringProperty;
    int GetAttributes() override;
    // The named indexes of the table in its database; a failure keeps what was listed.
    void GetValues() override;
};

// Fills the registries as the modules "pgwCustomDBEditor" and "pgwADOEditor" start.
void FillCustomDBEditorRegistries();
void FillADOEditorRegistries();

// Enters the editors' modules "pgwCustomDBEditor" and "pgwADOEditor" into start-up (the
// dialogs' own modules register nothing and are not entered). Once per process.
void RegisterDatabaseEditors();
