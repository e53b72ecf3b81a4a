#pragma once
// The object inspector's property editors: one editor per property row, which turns the value
// into text, offers a list of values, parses typed text, opens a dialog and paints owner-drawn
// values; component editors for double-click editing and context-menu items; and the property
// list of a selection, which keeps only what every selected object shares and writes to all.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/properties.h"
#include "platform/core/string_list.h"
#include "platform/graphics/geometry.h"

class TCanvas;
class TComponent;
class TMenuItem;
class TPopupMenu;
class TpgwComponent;
class TpgwCustomDesigner;

// Editor attributes (GetAttributes).
inline constexpr int eaValueList = 1;
inline constexpr int eaSortedList = 2;
inline constexpr int eaDialog = 4;
inline constexpr int eaMultiSelect = 8;
inline constexpr int eaSubProperties = 16;
inline constexpr int eaReadOnlyValue = 32;
inline constexpr int eaOwnerDraw = 64;

// Editors are created through their class metadata (the registry keeps classes), so the
// constructor takes the designer as a plain component.
class TpgwPropertyEditor : public TPersistent {
    LUMETRA_CLASS(TpgwPropertyEditor, TPersistent)
public:
    explicit TpgwPropertyEditor(TComponent* designer);

    // Double-click or button: steps to the value after the current one in GetValues' list
    // (wrapping); false when there is no list.
    virtual bool Edit();
    virtual int GetAttributes();
    virtual std::string GetName();
    virtual int GetExtraListSize();
    virtual std::string GetValue();
    // Clears the value list, sorted exactly when eaSortedList; descendants add entries.
    virtual void GetValues();
    // Invalid text raises an Exception; the value is left as it was.
    virtual void SetValue(const std::string& text);
    // A drop-down entry on the list's canvas, leaving room for a swatch.
    virtual void DrawListItem(TCanvas& canvas, int index, const TRect& rect);
    virtual void DrawValue(TCanvas& canvas, const TRect& rect);

    // SetValue for the inspector: a rejected text goes to the message reporter and the value
    // stays; true when the text was taken.
    bool TrySetValue(const std::string& text);

    TpgwCustomDesigner* Designer() const { return designer_; }
    // One edited object and its property entry; the selection's objects are appended in turn.
    void AddObject(TObject* instance, const TPropInfo* info);
    int ObjectCount() const { return static_cast<int>(objects_.size()); }
    TObject* Object(int index) const { return objects_.at(static_cast<std::size_t>(index)); }
    const TPropInfo* Prop(int index) const { return props_.at(static_cast<std::size_t>(index)); }
    TObject* GetInstance() const { return objects_.empty() ? nullptr : objects_.front(); }
    TpgwComponent* GetComponent() const;
    const TPropInfo* GetPropInfo() const { return props_.empty() ? nullptr : props_.front(); }
    std::int64_t GetOrdValue() const;
    double GetFloatValue() const;
    std::string GetStrValue() const;
    TObject* GetObjectValue() const;
    // On every edited object whose property can be written.
    void SetOrdValue(std::int64_t value);
    void SetFloatValue(double value);
    void SetStrValue(const std::string& value);
    void SetObjectValue(TObject* value);
    void AddValue(const std::string& text) { values_.Add(text); }
    TStringList& Values() { return values_; }

    int ItemHeight = 0;

private:
    TpgwCustomDesigner* designer_;
    std::vector<TObject*> objects_;
    std::vector<const TPropInfo*> props_;
    TStringList values_;
};

class TpgwIntegerProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwIntegerProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    std::string GetValue() override;
    void SetValue(const std::string& text) override;
};

class TpgwFloatProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwFloatProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    std::string GetValue() override;
    void SetValue(const std::string& text) override;
};

class TpgwCharProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwCharProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    std::string GetValue() override;
    void SetValue(const std::string& text) override;
};

class TpgwStringProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwStringProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    std::string GetValue() override;
    void SetValue(const std::string& text) override;
};

class TpgwEnumProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwEnumProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    int GetAttributes() override;
    std::string GetValue() override;
    void GetValues() override;
    void SetValue(const std::string& text) override;
};

class TpgwSetProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwSetProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    int GetAttributes() override;
    std::string GetValue() override;
};

// One element of a set property, as True or False.
class TpgwSetElementProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwSetElementProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    int GetAttributes() override;
    std::string GetName() override;
    std::string GetValue() override;
    void GetValues() override;
    void SetValue(const std::string& text) override;
    int Element = 0;
};

class TpgwClassProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwClassProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    int GetAttributes() override;
    std::string GetValue() override;
};

// A reference to another report object, chosen by name.
class TpgwComponentProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwComponentProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    int GetAttributes() override;
    std::string GetValue() override;
    void GetValues() override;
    void SetValue(const std::string& text) override;
};

// Never offered for several objects: names are unique.
class TpgwNameProperty : public TpgwStringProperty {
    LUMETRA_CLASS(TpgwNameProperty, TpgwStringProperty)
public:
    using TpgwStringProperty::TpgwStringProperty;
    int GetAttributes() override;
};

class TpgwColorProperty : public TpgwIntegerProperty {
    LUMETRA_CLASS(TpgwColorProperty, TpgwIntegerProperty)
public:
    using TpgwIntegerProperty::TpgwIntegerProperty;
    int GetAttributes() override;
    std::string GetValue() override;
    void GetValues() override;
    void SetValue(const std::string& text) override;
    // The platform's colour dialog on the current colour.
    bool Edit() override;
    void DrawListItem(TCanvas& canvas, int index, const TRect& rect) override;
    void DrawValue(TCanvas& canvas, const TRect& rect) override;
};

class TpgwFontProperty : public TpgwClassProperty {
    LUMETRA_CLASS(TpgwFontProperty, TpgwClassProperty)
public:
    using TpgwClassProperty::TpgwClassProperty;
    int GetAttributes() override;
    // The platform's font dialog on the current font.
    bool Edit() override;
};

class TpgwModalResultProperty : public TpgwIntegerProperty {
    LUMETRA_CLASS(TpgwModalResultProperty, TpgwIntegerProperty)
public:
    using TpgwIntegerProperty::TpgwIntegerProperty;
    int GetAttributes() override;
    std::string GetValue() override;
    void GetValues() override;
    void SetValue(const std::string& text) override;
};

class TpgwShortCutProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwShortCutProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    int GetAttributes() override;
    std::string GetValue() override;
    void GetValues() override;
    void SetValue(const std::string& text) override;
};

class TpgwFontNameProperty : public TpgwStringProperty {
    LUMETRA_CLASS(TpgwFontNameProperty, TpgwStringProperty)
public:
    using TpgwStringProperty::TpgwStringProperty;
    int GetAttributes() override;
    // The installed font families.
    void GetValues() override;
};

class TpgwFontCharsetProperty : public TpgwIntegerProperty {
    LUMETRA_CLASS(TpgwFontCharsetProperty, TpgwIntegerProperty)
public:
    using TpgwIntegerProperty::TpgwIntegerProperty;
    int GetAttributes() override;
    std::string GetValue() override;
    void GetValues() override;
    void SetValue(const std::string& text) override;
};

class TpgwCursorProperty : public TpgwIntegerProperty {
    LUMETRA_CLASS(TpgwCursorProperty, TpgwIntegerProperty)
public:
    using TpgwIntegerProperty::TpgwIntegerProperty;
    int GetAttributes() override;
    std::string GetValue() override;
    void GetValues() override;
    void SetValue(const std::string& text) override;
};

// Date and time in the locale's format; 0 reads empty.
class TpgwDateTimeProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwDateTimeProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    std::string GetValue() override;
    void SetValue(const std::string& text) override;
};

class TpgwDateProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwDateProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    std::string GetValue() override;
    void SetValue(const std::string& text) override;
};

class TpgwTimeProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwTimeProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    std::string GetValue() override;
    void SetValue(const std::string& text) override;
};

// ---- component editors -------------------------------------------------------------------------

class TpgwComponentEditor : public TPersistent {
    LUMETRA_CLASS(TpgwComponentEditor, TPersistent)
public:
    TpgwComponentEditor(TpgwComponent* component, TpgwCustomDesigner* designer, TPopupMenu* menu);

    // True when the object changed.
    virtual bool Edit();
    virtual bool HasEditor();
    virtual void GetMenuItems();
    // The menu item with that tag; true when the object changed.
    virtual bool Execute(int tag, bool checked);
    // A new item owned by the popup menu, appended to its items.
    TMenuItem* AddMenuItem(const std::string& caption, int tag, bool checked);

    TpgwComponent* Component() const { return component_; }
    TpgwCustomDesigner* Designer() const { return designer_; }
    TPopupMenu* Menu() const { return menu_; }

private:
    TpgwComponent* component_;
    TpgwCustomDesigner* designer_;
    TPopupMenu* menu_;
};

// ---- property lists ----------------------------------------------------------------------------

class TpgwPropertyList;

struct TpgwPropertyItem {
    std::unique_ptr<TpgwPropertyEditor> Editor;
    std::unique_ptr<TpgwPropertyList> SubProperty; // set elements or a nested object's rows
    bool Expanded = false;                         // the inspector shows the sub-list
};

class TpgwPropertyList {
public:
    explicit TpgwPropertyList(TComponent* designer, TpgwPropertyList* parent = nullptr);
    ~TpgwPropertyList();
    TpgwPropertyList(const TpgwPropertyList&) = delete;
    TpgwPropertyList& operator=(const TpgwPropertyList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    TpgwPropertyItem& Items(int index) { return *items_.at(static_cast<std::size_t>(index)); }
    TpgwPropertyItem& Add();
    // Clears the list and fills it with the object's rows, sorted by name.
    void SetInstance(TObject* instance);
    TObject* Instance() const { return instance_; }
    TpgwPropertyList* Parent() const { return parent_; }
    // Removes one row (a multiple selection drops what not every object shares).
    void Delete(int index);

private:
    TObject* instance_ = nullptr;
    TComponent* designer_;
    TpgwPropertyList* parent_;
    std::vector<std::unique_ptr<TpgwPropertyItem>> items_;
};

// The rows every selected object shares, reading from the first and writing to all; none for
// an empty selection.
std::unique_ptr<TpgwPropertyList> CreatePropertyList(const std::vector<TObject*>& objects,
                                                     TComponent* designer);

// Reads "2,5" and "2.5" alike; invalid text raises EConvertError.
double EditorStrToFloat(std::string_view text);

// Makes the editors of the named types (colours, cursors, character sets, modal results,
// shortcuts, dates and times, fonts and font names, component names) known to the property editor
// registry; once per process.
void RegisterStandardPropertyEditors();
