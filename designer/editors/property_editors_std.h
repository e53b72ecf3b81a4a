#pragma once
// The designer's own property editors: positions, sizes and paper lengths in the designer's
// units, the dialogs of frames, pictures, texts, lines and display formats, the lists of data
// sets, fields, styles, printers and papers, and swatches of brushes, frame styles and Booleans.

#include <string>

#include "report/property_editors.h"

// Positions and sizes are report pixels (96 per inch); the text is in the designer's units
// (pixels when the editor has no designer window). Characters are Ratio() pixels wide.
class TpgwLocSizeXProperty : public TpgwFloatProperty {
    LUMETRA_CLASS(TpgwLocSizeXProperty, TpgwFloatProperty)
public:
    using TpgwFloatProperty::TpgwFloatProperty;
    std::string GetValue() override;
    void SetValue(const std::string& text) override;

protected:
    virtual double Ratio() const { return 9.6; }
    int Units() const;
};

class TpgwLocSizeYProperty : public TpgwLocSizeXProperty {
    LUMETRA_CLASS(TpgwLocSizeYProperty, TpgwLocSizeXProperty)
public:
    using TpgwLocSizeXProperty::TpgwLocSizeXProperty;

protected:
    double Ratio() const override { return 17; }
};

// Paper sizes and margins: millimetres shown in the designer's units.
class TpgwPaperXProperty : public TpgwLocSizeXProperty {
    LUMETRA_CLASS(TpgwPaperXProperty, TpgwLocSizeXProperty)
public:
    using TpgwLocSizeXProperty::TpgwLocSizeXProperty;
    std::string GetValue() override;
    void SetValue(const std::string& text) override;
};

class TpgwPaperYProperty : public TpgwPaperXProperty {
    LUMETRA_CLASS(TpgwPaperYProperty, TpgwPaperXProperty)
public:
    using TpgwPaperXProperty::TpgwPaperXProperty;

protected:
    double Ratio() const override { return 17; }
};

// The text editor of the first memo; OK sets that memo's text.
class TpgwMemoProperty : public TpgwClassProperty {
    LUMETRA_CLASS(TpgwMemoProperty, TpgwClassProperty)
public:
    using TpgwClassProperty::TpgwClassProperty;
    int GetAttributes() override;
    bool Edit() override;
};

// The frame dialog on a copy of the first object's frame; OK gives it to every object.
class TpgwFrameProperty : public TpgwClassProperty {
    LUMETRA_CLASS(TpgwFrameProperty, TpgwClassProperty)
public:
    using TpgwClassProperty::TpgwClassProperty;
    int GetAttributes() override;
    bool Edit() override;
};

class TpgwPictureProperty : public TpgwClassProperty {
    LUMETRA_CLASS(TpgwPictureProperty, TpgwClassProperty)
public:
    using TpgwClassProperty::TpgwClassProperty;
    int GetAttributes() override;
    // "prPict" when there is a graphic, else "prNotAssigned".
    std::string GetValue() override;
    bool Edit() override;
};

class TpgwBitmapProperty : public TpgwClassProperty {
    LUMETRA_CLASS(TpgwBitmapProperty, TpgwClassProperty)
public:
    using TpgwClassProperty::TpgwClassProperty;
    int GetAttributes() override;
    std::string GetValue() override;
    bool Edit() override;
};

class TpgwStringsProperty : public TpgwClassProperty {
    LUMETRA_CLASS(TpgwStringsProperty, TpgwClassProperty)
public:
    using TpgwClassProperty::TpgwClassProperty;
    int GetAttributes() override;
    bool Edit() override;
};

// A data set by its user name in the report. Unknown names raise "prInvProp"; a memo bound to a
// field then reads that field.
class TpgwDataSetProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwDataSetProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    int GetAttributes() override;
    std::string GetValue() override;
    void GetValues() override;
    void SetValue(const std::string& text) override;
};

class TpgwDataFieldProperty : public TpgwPropertyEditor {
    LUMETRA_CLASS(TpgwDataFieldProperty, TpgwPropertyEditor)
public:
    using TpgwPropertyEditor::TpgwPropertyEditor;
    int GetAttributes() override;
    std::string GetValue() override;
    void GetValues() override;
    void SetValue(const std::string& text) override;
};

// The display-format dialog on a copy of the first memo's format; OK gives it to every
// selected memo that may be modified.
class TpgwDisplayFormatProperty : public TpgwStringProperty {
    LUMETRA_CLASS(TpgwDisplayFormatProperty, TpgwStringProperty)
public:
    using TpgwStringProperty::TpgwStringProperty;
    int GetAttributes() override;
    std::string GetValue() override;
    void SetValue(const std::string& text) override;
    bool Edit() override;
};

class TpgwStyleProperty : public TpgwStringProperty {
    LUMETRA_CLASS(TpgwStyleProperty, TpgwStringProperty)
public:
    using TpgwStringProperty::TpgwStringProperty;
    int GetAttributes() override;
    void GetValues() override;
};

class TpgwPrinterProperty : public TpgwStringProperty {
    LUMETRA_CLASS(TpgwPrinterProperty, TpgwStringProperty)
public:
    using TpgwStringProperty::TpgwStringProperty;
    int GetAttributes() override;
    void GetValues() override;
};

// A paper code shown as the current printer's paper name; a code the printer lacks shows its
// custom paper.
class TpgwPaperProperty : public TpgwIntegerProperty {
    LUMETRA_CLASS(TpgwPaperProperty, TpgwIntegerProperty)
public:
    using TpgwIntegerProperty::TpgwIntegerProperty;
    int GetAttributes() override;
    std::string GetValue() override;
    void GetValues() override;
    // A name of the printer's list; anything else raises "prInvProp".
    void SetValue(const std::string& text) override;
};

class TpgwBrushProperty : public TpgwEnumProperty {
    LUMETRA_CLASS(TpgwBrushProperty, TpgwEnumProperty)
public:
    using TpgwEnumProperty::TpgwEnumProperty;
    int GetAttributes() override;
    void DrawListItem(TCanvas& canvas, int index, const TRect& rect) override;
    void DrawValue(TCanvas& canvas, const TRect& rect) override;
};

class TpgwFrameStyleProperty : public TpgwEnumProperty {
    LUMETRA_CLASS(TpgwFrameStyleProperty, TpgwEnumProperty)
public:
    using TpgwEnumProperty::TpgwEnumProperty;
    int GetAttributes() override;
    int GetExtraListSize() override { return 36; }
    void DrawListItem(TCanvas& canvas, int index, const TRect& rect) override;
    void DrawValue(TCanvas& canvas, const TRect& rect) override;
};

class TpgwBooleanProperty : public TpgwEnumProperty {
    LUMETRA_CLASS(TpgwBooleanProperty, TpgwEnumProperty)
public:
    using TpgwEnumProperty::TpgwEnumProperty;
    int GetAttributes() override;
    std::string GetValue() override;
    void GetValues() override;
    void DrawListItem(TCanvas& canvas, int index, const TRect& rect) override;
    void DrawValue(TCanvas& canvas, const TRect& rect) override;
};
