#pragma once
// The visual query builder's model and core: table panels with aliases and fields, links between
// fields, the grid's lines, the SQL generated from them, and the model saved inside that SQL as a
// comment block. The model works without a window; the window's controls derive from
// TwynTableArea and TwynGrid and follow the model through their hooks.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/query_engine.h"
#include "platform/core/component.h"
#include "platform/core/exception.h"

class TStrings;
class TStringList;
class TwynGrid;
class TwynTableArea;

LUMETRA_EXCEPTION(EwynError, Exception);

// Name of a TFieldType ordinal (0 to 29); empty outside the table.
std::string wynFieldTypeName(int fieldType);
// "=", ">", "<", ">=", "<=", "<>" by JoinOperator; empty outside the table.
std::string wynJoinOperatorText(int joinOperator);
// "INNER JOIN", "LEFT OUTER JOIN", "RIGHT OUTER JOIN", "FULL OUTER JOIN" by JoinType.
std::string wynJoinTypeText(int joinType);
// "AVG", "COUNT", "MAX", "MIN", "SUM" for 1 to 5; empty for 0 and outside.
std::string wynFunctionText(int function);

// A table panel of the diagram.
class TwynTable {
public:
    TwynTable(TwynTableArea& area, std::string tableName, std::string alias);
    TwynTable(const TwynTable&) = delete;
    TwynTable& operator=(const TwynTable&) = delete;

    TwynTableArea& Area() const { return area_; }
    const std::string& TableName() const { return tableName_; }
    const std::string& Alias() const { return alias_; }
    TwynFieldList& Fields() { return fields_; }
    const TwynFieldList& Fields() const { return fields_; }
    // Position and size in the area; a change reaches the area's TableChanged hook, as do the
    // ticks and the current item.
    int Top() const { return top_; }
    void SetTop(int value);
    int Left() const { return left_; }
    void SetLeft(int value);
    int Height() const { return height_; }
    void SetHeight(int value);
    int Width() const { return width_; }
    void SetWidth(int value);

    // The tick of a field's box and the field list's current item (-1: none).
    bool Checked(int fieldIndex) const;
    void SetChecked(int fieldIndex, bool value);
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int value);
    // The field at the current item, or null.
    TwynField* SelectedField() const;

    // The tick handling of the field list: sets the tick of the field and makes it the current
    // item, then a tick appends a grid line with default settings and an untick removes this
    // panel's lines of that field. Raises "wynCore.Grid not assigned" without a grid.
    void ClickCheck(int fieldIndex, bool checked);

private:
    TwynTableArea& area_;
    std::string tableName_;
    std::string alias_;
    TwynFieldList fields_;
    std::vector<bool> checked_;
    int itemIndex_ = -1;
    int top_ = 0;
    int left_ = 0;
    int height_ = 200;
    int width_ = 150;
};

// A link from a field of one panel to a field of another.
class TwynLink {
public:
    TwynLink(TwynTable& source, TwynField& sourceField, TwynTable& dest, TwynField& destField)
        : source_(&source), sourceField_(&sourceField), dest_(&dest), destField_(&destField) {}

    TwynTable& SourceTable() const { return *source_; }
    TwynField& SourceField() const { return *sourceField_; }
    TwynTable& DestTable() const { return *dest_; }
    TwynField& DestField() const { return *destField_; }
    int JoinOperator() const { return joinOperator_; }
    void SetJoinOperator(int value) { joinOperator_ = value; }
    int JoinType() const { return joinType_; }
    void SetJoinType(int value) { joinType_ = value; }
    bool Selected() const { return selected_; }
    void SetSelectedFlag(bool value) { selected_ = value; }

private:
    TwynTable* source_;
    TwynField* sourceField_;
    TwynTable* dest_;
    TwynField* destField_;
    int joinOperator_ = 0;
    int joinType_ = 0;
    bool selected_ = false;
};

// The record of a grid line.
struct TGridColumn {
    std::string TableName;
    std::string Alias;
    std::string FieldName; // the field's quoted name
    bool Visible = false;
    std::string Where;
    int Sort = 0;     // 0 none, 1 ascending, 2 descending
    int Function = 0; // 0 none, 1 AVG, 2 COUNT, 3 MAX, 4 MIN, 5 SUM
    int Group = 0;    // 0 none, 1 grouping
};

// The diagram: the table panels in creation order and the links in collection order. A window's
// area control derives from it and shows the model through the hooks.
class TwynTableArea {
public:
    TwynTableArea() = default;
    TwynTableArea(const TwynTableArea&) = delete;
    TwynTableArea& operator=(const TwynTableArea&) = delete;
    virtual ~TwynTableArea();

    int TableCount() const { return static_cast<int>(tables_.size()); }
    // Raises EListError outside 0..TableCount()-1.
    TwynTable& Tables(int index) const;
    int IndexOfTable(const TwynTable& table) const;
    int LinkCount() const { return static_cast<int>(links_.size()); }
    TwynLink& Links(int index) const;

    // A new panel at (x, y) with a fresh alias and its fields from wynCore().Engine() (raising
    // "wynCore.Engine not assigned" before anything changes).
    TwynTable& AddTable(int x, int y, const std::string& tableName);
    // At the next cascade position.
    TwynTable& AddTableCascade(const std::string& tableName);
    // The name's first character, then that character with 1, 2, ... until no panel has it.
    virtual std::string GenerateAlias(const std::string& tableName) const;
    // Whether a link may join the two fields: integer kinds, date kinds and float kinds join
    // among themselves, any other type only with the same type.
    bool TypesCompatible(int targetTable, int targetField, int sourceField, int sourceTable) const;
    // The last panel with both names, or null.
    TwynTable* FindTable(std::string_view tableName, std::string_view alias) const;

    // Destroys the panel with its grid lines (those of this panel only) and its links.
    void CloseTable(TwynTable& table);
    // Destroys every panel and link.
    void Clear();

    // A new link with operator 0 and join type 0.
    TwynLink& AddLink(TwynTable& source, TwynField& sourceField, TwynTable& dest,
                      TwynField& destField);
    void DeleteLink(TwynLink& link);
    // Destroys every link from or to the panel.
    void RemoveLinks(const TwynTable& table);
    // Makes the link the only selected one (null: none).
    void SetSelected(TwynLink* link);

    // The window's table list, refilled when a model is restored; null when there is none.
    virtual TStrings* TableList() { return nullptr; }

    // Hooks for the controls: a panel's position, size, ticks or current item changed; a panel
    // should come to the front of the others.
    virtual void TableChanged(TwynTable&) {}
    virtual void BringTableToFront(TwynTable&) {}

protected:
    // The area's size for the cascade.
    virtual int AreaWidth() const = 0;
    virtual int AreaHeight() const = 0;
    // Hooks for the controls: a panel was added or is about to go, links changed.
    virtual void TableAdded(TwynTable&) {}
    virtual void TableRemoving(TwynTable&) {}
    virtual void LinksChanged() {}

private:
    std::vector<std::unique_ptr<TwynTable>> tables_;
    std::vector<std::unique_ptr<TwynLink>> links_;
    int cascadeX_ = 15;
    int cascadeY_ = 15;
};

// The grid: one line per ticked field, in display order, each with its record.
class TwynGrid {
public:
    TwynGrid() = default;
    TwynGrid(const TwynGrid&) = delete;
    TwynGrid& operator=(const TwynGrid&) = delete;
    virtual ~TwynGrid();

    int LineCount() const { return static_cast<int>(lines_.size()); }
    // Raises EListError outside 0..LineCount()-1.
    TGridColumn& Lines(int index) const;
    // A new line at the end with a zeroed record; its index.
    int AddLine();
    void DeleteLine(int index);
    void Clear();
    // Exchanges two lines' records.
    void SwapLines(int a, int b);
    // The selected line, or -1.
    int Selected() const { return selected_; }
    void SetSelected(int index) { selected_ = index; }
    // Selects a line (-1: none) and shows its field in the diagram: the panel with the line's
    // table and alias comes to the front with the field (the last of that name) as its current
    // item. Without a diagram in the core only the selection changes.
    void SelectLine(int index);
    // The popup menu's moves: delta -1 up, +1 down; the moved line stays selected.
    bool CanMove(int delta) const;
    void MoveSelected(int delta);

    // Rewrites the display texts from the records.
    virtual void Refresh() = 0;

protected:
    virtual void LinesSwapped(int, int) {}

private:
    std::vector<std::unique_ptr<TGridColumn>> lines_;
    int selected_ = -1;
};

// Windowless diagram and grid, for tools and tests.
class TwynHeadlessTableArea final : public TwynTableArea {
public:
    TwynHeadlessTableArea(int width = 600, int height = 400) : width_(width), height_(height) {}
    ~TwynHeadlessTableArea() override;
    TStrings* TableList() override;

protected:
    int AreaWidth() const override { return width_; }
    int AreaHeight() const override { return height_; }

private:
    int width_;
    int height_;
    std::unique_ptr<TStringList> tableList_;
};

class TwynHeadlessGrid final : public TwynGrid {
public:
    void Refresh() override {}
};

// The process-wide core: the engine and the window's diagram and grid in use, and the texts that
// all dialogs share.
class TwynCore {
public:
    // Only wynCore() creates it: "TwynCore class already initialized." when one exists, "Call
    // wynCore function to reference this class." otherwise.
    TwynCore();
    ~TwynCore();
    TwynCore(const TwynCore&) = delete;
    TwynCore& operator=(const TwynCore&) = delete;

    // Raise "wynCore.Engine not assigned" (Grid, TableArea likewise) while unset.
    TwynEngine& Engine() const;
    void SetEngine(TwynEngine* value) { engine_ = value; }
    TwynGrid& Grid() const;
    void SetGrid(TwynGrid* value) { grid_ = value; }
    TwynTableArea& TableArea() const;
    void SetTableArea(TwynTableArea* value) { tableArea_ = value; }
    bool EngineAssigned() const { return engine_ != nullptr; }
    bool GridAssigned() const { return grid_ != nullptr; }
    bool TableAreaAssigned() const { return tableArea_ != nullptr; }

    // The SQL of the model, every line ending in CR LF; empty without grid lines. It becomes the
    // full text.
    std::string BuildSQL();
    // Removes every grid line and every panel with its links.
    void ClearModel();

    bool SchemaInsideSQL() const { return schemaInsideSQL_; }
    void SetSchemaInsideSQL(bool value);
    std::string GetSQL() const;
    void SetSQL(std::string_view text);
    std::string GetSQLSchema() const;
    void SetSQLSchema(std::string_view text);
    const std::string& FullText() const { return fullText_; }
    void SetFullText(std::string text) { fullText_ = std::move(text); }

    // The saved text as entries: the SQL, "/*_WYNMODEL", the encoded model, "_WYNEND*/"; empty
    // without grid lines.
    void StoreModel(TStrings& list);
    // Rebuilds panels, lines and links from a model INI file made for the SQL of that checksum.
    // Another checksum shows "The file was changed. The Model can not be loaded."; a bad number,
    // position or field clears the model silently.
    void RestoreModel(std::int32_t checksum, const std::string& iniFileName);
    // A text without a model block, or with one that does not decode, raises EwynError; an
    // empty text loads nothing.
    void LoadFromFile(const std::string& fileName);
    void LoadFromList(const TStrings& list);
    void SaveToFile(const std::string& fileName);

private:
    TwynEngine* engine_ = nullptr;
    TwynGrid* grid_ = nullptr;
    bool schemaInsideSQL_ = false;
    std::string queryText_;
    std::string modelText_;
    TwynTableArea* tableArea_ = nullptr;
    std::string fullText_;
};

// The one core, created on the first call.
TwynCore& wynCore();

// The query-builder window as the dialog needs it; the window's own issue provides it.
class TwynDesignerWindow {
public:
    virtual ~TwynDesignerWindow();
    virtual TwynGrid& Grid() = 0;
    virtual TwynTableArea& TableArea() = 0;
    // True when the user confirmed.
    virtual bool ShowModal() = 0;
};

class TwynDialog;
using TwynDesignerFactory = std::function<std::unique_ptr<TwynDesignerWindow>(TwynDialog&)>;
// Installs the factory of the window Execute opens and returns the previous one.
TwynDesignerFactory SetwynDesignerFactory(TwynDesignerFactory factory);

// The entry to the query builder for the rest of the program.
class TwynDialog : public TComponent {
    LUMETRA_CLASS(TwynDialog, TComponent)
public:
    // Switches the shared core back to SchemaInsideSQL True.
    explicit TwynDialog(TComponent* owner);
    ~TwynDialog() override;
    static void RegisterProperties(TClassBuilder<TwynDialog>& b);

    TwynEngine* Engine() const { return engine_; }
    void SetEngine(TwynEngine* value);
    bool SchemaInsideSQL() const;
    void SetSchemaInsideSQL(bool value);
    std::string SQL() const;
    void SetSQL(const std::string& value);
    std::string SQLSchema() const;
    void SetSQLSchema(const std::string& value);

    // Opens the window on the current text; true when the user confirmed, and the text then
    // holds the new SQL and model. Without an installed window factory it raises EwynError.
    virtual bool Execute();

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TwynEngine* engine_ = nullptr;
};
