#pragma once
// Data-aware controls that list a data set: the lookup combo box shows the ListField of every
// row of its ListSource's data set and keeps the KeyField value of the row chosen.

#include <string>

#include "platform/core/variant.h"
#include "platform/ui/control.h"

class TDataSource;

class TDBLookupComboBox : public TWinControl {
    LUMETRA_CLASS(TDBLookupComboBox, TWinControl)
public:
    explicit TDBLookupComboBox(TComponent* owner);
    ~TDBLookupComboBox() override;
    static void RegisterProperties(TClassBuilder<TDBLookupComboBox>& b);

    // The list follows the source's data set: it is filled when that data set opens or its
    // rows change, and emptied when it closes or the source goes.
    TDataSource* ListSource() const;
    void SetListSource(TDataSource* value);
    const std::string& KeyField() const;
    void SetKeyField(const std::string& value);
    const std::string& ListField() const;
    void SetListField(const std::string& value);

    // The key of the chosen row; Null when none is chosen. Setting a key that no row has
    // chooses none; the key is kept, so the row is chosen once the list holds it.
    Variant KeyValue() const;
    void SetKeyValue(const Variant& value);
    // The list-field text of the chosen row; empty when none is chosen.
    std::string Text() const;
    // The list as shown (list-field texts in the data set's order).
    int ItemCount() const;
    std::string ItemText(int index) const;

    TNotifyEvent OnChange;  // the user or a program chose another row
    TNotifyEvent OnCloseUp; // the drop-down list closed

protected:
    void Notification(TComponent* component, TOperation operation) override;
    std::string GetControlText() const override;
    // The text follows the chosen row; it cannot be typed or set.
    void SetControlText(const std::string&) override {}
    TColor DefaultColor() const override { return clWindow; }

private:
    struct Impl;
    Impl* impl_;
};
