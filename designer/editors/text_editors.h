#pragma once
// The text object's editors: the text editor with its format and highlight tabs, the
// display-format dialog, the highlight dialog and the system-text dialog (system variables and
// aggregates). The format and highlight dialogs also work alone and are embedded by the text
// editor, which moves their group boxes onto its tab pages.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/ui/form.h"

class TBitBtn;
class TButton;
class TCheckBox;
class TColorDialog;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TListBox;
class TMemo;
class TPageControl;
class TPanel;
class TRadioButton;
class TSpeedButton;
class TTabSheet;
class TToolBar;
class TToolButton;
class TpgwCustomDesigner;
class TpgwCustomMemoView;
class TpgwFormat;
class TpgwReport;

// What the text editor inserts for an expression: the result between the memo's delimiters
// ("[,]": "[" opens, "]" closes). A single <data field> loses its angle brackets first; an
// expression holding more than one "<" keeps them.
std::string ExpressionToInsert(const std::string& expression, const std::string& delimiters);
// The suffix a local format adds inside an expression: nothing for text, " #n" and the format
// string for numbers (",", "-" and "." becoming the decimal separator, the system's when the
// format has none), " #d" for dates, " #b" for Booleans.
std::string FormatSuffix(const TpgwFormat& format);
// An aggregate call: SUM(<Orders."Total">,MasterData1,2). flags: 1 counts invisible bands,
// 2 is a running total. COUNT takes the band only.
std::string AggregateText(const std::string& function, const std::string& expression,
                          const std::string& dataSet, const std::string& field,
                          const std::string& band, int flags);

class TpgwFormatEditorForm : public TForm {
    LUMETRA_CLASS(TpgwFormatEditorForm, TForm)
public:
    explicit TpgwFormatEditorForm(TComponent* owner);
    ~TpgwFormatEditorForm() override;

    // Filled by the caller before showing, read after OK.
    TpgwFormat& Format() const { return *format_; }
    // Moves the three group boxes onto the sheet and loads the controls as showing does.
    void EmbedIn(TTabSheet* sheet);
    // The controls back into the format, as hiding does.
    void CollectFormat();
    void LoadControls();
    // A category picked: its formats listed, the separator enabled for numbers only.
    void CategoryChanged();
    // A format picked: its format string into FormatE.
    void FormatChanged();
    // The format string of each entry of FormatLB, in order.
    const std::vector<std::string>& FormatStrings() const { return formatStrings_; }

    TGroupBox* CategoryL = nullptr;
    TListBox* CategoryLB = nullptr;
    TGroupBox* FormatL = nullptr;
    TListBox* FormatLB = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TLabel* FormatStrL = nullptr;
    TLabel* SeparatorL = nullptr;
    TEdit* FormatE = nullptr;
    TEdit* SeparatorE = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;

private:
    std::unique_ptr<TpgwFormat> format_;
    std::vector<std::string> formatStrings_;
};

class TpgwHighlightEditorForm : public TForm {
    LUMETRA_CLASS(TpgwHighlightEditorForm, TForm)
public:
    explicit TpgwHighlightEditorForm(TComponent* owner);
    ~TpgwHighlightEditorForm() override;

    // The memo whose highlight is edited; set before use.
    TpgwCustomMemoView* Memo() const { return memo_; }
    void SetMemo(TpgwCustomMemoView* memo) { memo_ = memo; }
    void EmbedIn(TTabSheet* sheet);
    // Sets the result and runs the hide step, which writes the highlight on OK only.
    void Apply(TModalResult result);
    void LoadControls();
    TColor WorkingFontColor() const { return fontColor_; }
    TColor WorkingBackColor() const { return backColor_; }
    // The background options and the colour buttons.
    void BackgroundChanged();
    void FontColorBClick();
    void BackColorBClick();
    void ConditionBClick();

    TGroupBox* ConditionL = nullptr;
    TEdit* ConditionE = nullptr;
    TSpeedButton* ConditionB = nullptr;
    TGroupBox* FontL = nullptr;
    TCheckBox* BoldCB = nullptr;
    TCheckBox* ItalicCB = nullptr;
    TCheckBox* UnderlineCB = nullptr;
    TBitBtn* FontColorB = nullptr;
    TGroupBox* BackgroundL = nullptr;
    TRadioButton* TransparentRB = nullptr;
    TRadioButton* OtherRB = nullptr;
    TBitBtn* BackColorB = nullptr;
    TColorDialog* ColorDialog1 = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;

private:
    void hideStep();
    void paintGlyphs();
    TpgwCustomMemoView* memo_ = nullptr;
    TColor fontColor_ = clBlack;
    TColor backColor_ = clNone;
};

class TpgwSysMemoEditorForm : public TForm {
    LUMETRA_CLASS(TpgwSysMemoEditorForm, TForm)
public:
    TpgwSysMemoEditorForm(TComponent* owner, TpgwCustomDesigner* designer);
    ~TpgwSysMemoEditorForm() override;

    // In before showing (with its trailing line break, if any), out after OK.
    const std::string& Text() const { return text_; }
    void SetText(const std::string& value) { text_ = value; }
    bool AggregateOnly() const { return aggregateOnly_; }
    void SetAggregateOnly(bool value) { aggregateOnly_ = value; }

    void FormShow();
    // The text the dialog gives for the checked option.
    std::string ResultText() const;
    // The aggregate as the controls describe it.
    std::string CurrentAggregate() const;
    void DataBandChanged();
    void DataSetChanged();
    void DataFieldChanged();
    void ExpressionBClick();
    // Refreshes SampleL.
    void UpdateSample();

    TRadioButton* SysVariableRB = nullptr;
    TRadioButton* AggregateRB = nullptr;
    TRadioButton* TextRB = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TComboBox* SysVariableCB = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TEdit* TextE = nullptr;
    TPanel* AggregatePanel = nullptr;
    TComboBox* DataBandCB = nullptr;
    TComboBox* DataSetCB = nullptr;
    TComboBox* DataFieldCB = nullptr;
    TComboBox* FunctionCB = nullptr;
    TEdit* ExpressionE = nullptr;
    TSpeedButton* ExpressionB = nullptr;
    TCheckBox* CountInvisibleCB = nullptr;
    TCheckBox* RunningTotalCB = nullptr;
    TLabel* SampleL = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;

private:
    // The aggregate panel holds the sample line whole at the dialog's size of type; what lies
    // below the panel moves down as far as it grows.
    void fitAggregatePanel();

    TpgwCustomDesigner* designer_;
    std::string text_;
    bool aggregateOnly_ = false;
};

class TpgwMemoEditorForm : public TForm {
    LUMETRA_CLASS(TpgwMemoEditorForm, TForm)
public:
    TpgwMemoEditorForm(TComponent* owner, TpgwCustomMemoView* memo, TpgwCustomDesigner* designer);
    ~TpgwMemoEditorForm() override;

    TpgwCustomMemoView* Memo() const { return memo_; }
    // The edited text, after OK.
    const std::u16string& Text() const { return text_; }
    // Whether the memo's font asks for the Unicode text control.
    bool Unicode() const { return unicode_; }
    TMemo* TextControl() const { return textM_; }
    TpgwFormatEditorForm* FormatEditor() const { return formatEditor_; }
    TpgwHighlightEditorForm* HighlightEditor() const { return highlightEditor_; }

    void FormShow();
    // Saves the settings, takes the text, and on OK writes the format and the highlight.
    void FormHide();
    void SetWordWrap(bool on);
    // Inserts at the caret; a suffix for a local format goes in front of a "]" just before it.
    void InsertText(const std::string& text);
    void InsertFormatSuffix(const std::string& suffix);
    void ExprBClick();
    void AggregateBClick();
    void LocalFormatBClick();
    void TextKeyDown(std::uint16_t& key, TShiftState shift);

    TPageControl* PageControl1 = nullptr;
    TTabSheet* TextTS = nullptr;
    TTabSheet* FormatTS = nullptr;
    TTabSheet* HighlightTS = nullptr;
    TToolBar* ToolBar = nullptr;
    TToolButton* ExprB = nullptr;
    TToolButton* AggregateB = nullptr;
    TToolButton* LocalFormatB = nullptr;
    TToolButton* WordWrapB = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;

private:
    TpgwCustomMemoView* memo_;
    TpgwCustomDesigner* designer_;
    std::u16string text_;
    bool unicode_ = true;
    TMemo* textM_ = nullptr;
    TpgwFormatEditorForm* formatEditor_ = nullptr;
    TpgwHighlightEditorForm* highlightEditor_ = nullptr;
};

// Run a dialog on an object modally; true on OK, when the object was written (Cancel leaves it
// as it was). The designer may be null (no expression editor, no data bands).
bool EditDisplayFormat(TpgwFormat& format, TComponent* owner);
bool EditMemoHighlight(TpgwCustomMemoView& memo, TpgwCustomDesigner* designer);
bool EditMemoText(TpgwCustomMemoView& memo, TpgwCustomDesigner* designer);
// text in and out; aggregateOnly shows only the aggregate part.
bool EditSystemText(std::string& text, TpgwCustomDesigner* designer, bool aggregateOnly);
