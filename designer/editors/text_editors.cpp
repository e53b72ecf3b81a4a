#include "designer/editors/text_editors.h"

#include <algorithm>

#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/editors/dialog_build.h"
#include "engine/dock_layout.h"
#include "platform/core/format.h"
#include "platform/core/ini_file.h"
#include "platform/core/string_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/font_measurer.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tool_bar.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/memo_view.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/resources.h"
#include "report/small_windows.h"
#include "report/view.h"

namespace {

using namespace dialog_build;

// A key of the string table that is there: a missing key reads as itself.
bool hasText(const std::string& key) {
    return GetResources().GetText(key) != key;
}

std::string askExpression(TpgwCustomDesigner* designer, const std::string& expression) {
    return designer ? designer->EditExpressionDialog(expression) : std::string();
}

const char* const kCategoryKeys[] = {"fkText", "fkNumber", "fkDateTime", "fkBoolean"};

} // namespace

// ---- insertion texts ---------------------------------------------------------------------------

std::string ExpressionToInsert(const std::string& expression, const std::string& delimiters) {
    std::string e = expression;
    if (e.size() >= 2 && e.front() == '<' && e.back() == '>' &&
        std::count(e.begin(), e.end(), '<') == 1)
        e = e.substr(1, e.size() - 2);
    const std::size_t comma = delimiters.find(',');
    const std::string open = delimiters.substr(0, comma);
    const std::string close =
        comma == std::string::npos ? std::string() : delimiters.substr(comma + 1);
    return open + e + close;
}

std::string FormatSuffix(const TpgwFormat& format) {
    switch (format.Kind()) {
    case fkNumeric: {
        const std::string sep = format.DecimalSeparator().empty()
                                    ? std::string(1, FormatSettings().DecimalSeparator)
                                    : format.DecimalSeparator();
        std::string out;
        for (char c : format.FormatStr())
            out += c == ',' || c == '-' || c == '.' ? sep : std::string(1, c);
        return " #n" + out;
    }
    case fkDateTime:
        return " #d" + format.FormatStr();
    case fkBoolean:
        return " #b" + format.FormatStr();
    default:
        return {};
    }
}

std::string AggregateText(const std::string& function, const std::string& expression,
                          const std::string& dataSet, const std::string& field,
                          const std::string& band, int flags) {
    std::string s = function + "(";
    const std::string flagText = flags != 0 ? "," + std::to_string(flags) : std::string();
    if (function != "COUNT") {
        s += !expression.empty() ? expression : "<" + dataSet + ".\"" + field + "\">";
        if (!band.empty()) s += "," + band + flagText;
    } else {
        s += band + flagText;
    }
    return s + ")";
}

// ---- display format ----------------------------------------------------------------------------

TpgwFormatEditorForm::TpgwFormatEditorForm(TComponent* owner)
    : TForm(owner), format_(std::make_unique<TpgwFormat>()) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(382);
    SetClientHeight(257);
    SetCaption(text(4500));

    CategoryL = place<TGroupBox>(this, 8, 4, 153, 177, text(4501));
    CategoryL->SetName("CategoryL");
    CategoryLB = place<TListBox>(CategoryL, 8, 18, 137, 149);
    CategoryLB->SetName("CategoryLB");
    FormatL = place<TGroupBox>(this, 168, 4, 206, 177, text(4502));
    FormatL->SetName("FormatL");
    FormatLB = place<TListBox>(FormatL, 8, 18, 190, 149);
    FormatLB->SetName("FormatLB");
    FormatLB->SetStyle(lbOwnerDrawFixed);
    if (Screen().PixelsPerInch() == 120) FormatLB->SetItemHeight(17);
    GroupBox1 = place<TGroupBox>(this, 8, 184, 366, 41);
    GroupBox1->SetName("GroupBox1");
    FormatStrL = place<TLabel>(GroupBox1, 8, 16, 90, 13, text(4503));
    FormatE = place<TEdit>(GroupBox1, 100, 12, 120, 21);
    FormatE->SetName("FormatE");
    SeparatorL = place<TLabel>(GroupBox1, 228, 16, 80, 13, text(4504));
    SeparatorE = place<TEdit>(GroupBox1, 310, 12, 48, 21);
    SeparatorE->SetName("SeparatorE");
    okCancel(this, OkB, CancelB, 218, 228);
    helpOnF1(this);
    mirrorForRightToLeft(*this);

    for (const char* key : kCategoryKeys)
        CategoryLB->Items().Add(text(key));
    CategoryLB->OnClick = [this](TObject*) { CategoryChanged(); };
    FormatLB->OnClick = [this](TObject*) { FormatChanged(); };
    // Only the sample before ";" is shown; the format string stays behind it.
    FormatLB->OnDrawItem = [this](TWinControl*, int index, const TRect& r, TOwnerDrawState) {
        TCanvas* c = FormatLB->Canvas();
        if (!c) return;
        const std::string entry = FormatLB->Items().Strings(index);
        c->FillRect(r);
        c->TextOut(r.Left + 2, r.Top + 1, entry.substr(0, entry.find(';')));
    };
    OnShow = [this](TObject*) { LoadControls(); };
    OnHide = [this](TObject*) { CollectFormat(); };
}

TpgwFormatEditorForm::~TpgwFormatEditorForm() {
    OnShow = nullptr;
    OnHide = nullptr;
    OnKeyDown = nullptr;
}

void TpgwFormatEditorForm::EmbedIn(TTabSheet* sheet) {
    for (TGroupBox* box : {CategoryL, FormatL, GroupBox1})
        box->SetParent(sheet);
    LoadControls();
}

void TpgwFormatEditorForm::LoadControls() {
    CategoryLB->SetItemIndex(std::clamp(static_cast<int>(format_->Kind()), 0, 3));
    CategoryChanged();
    for (std::size_t i = 0; i < formatStrings_.size(); ++i)
        if (formatStrings_[i] == format_->FormatStr()) FormatLB->SetItemIndex(static_cast<int>(i));
    FormatE->SetText(format_->FormatStr());
    SeparatorE->SetText(format_->DecimalSeparator());
}

void TpgwFormatEditorForm::CategoryChanged() {
    const int category = CategoryLB->ItemIndex();
    FormatLB->Items().Clear();
    formatStrings_.clear();
    if (category > 0 && category < 4) {
        for (int i = 1; i <= 10; ++i) {
            const std::string key = kCategoryKeys[category] + std::to_string(i);
            if (!hasText(key)) continue;
            const std::string entry = text(key);
            const std::size_t semi = entry.find(';');
            FormatLB->Items().Add(entry);
            formatStrings_.push_back(semi == std::string::npos ? std::string()
                                                               : entry.substr(semi + 1, 255));
        }
    }
    SeparatorE->SetEnabled(category == fkNumeric);
    SeparatorL->SetEnabled(category == fkNumeric);
}

void TpgwFormatEditorForm::FormatChanged() {
    const int i = FormatLB->ItemIndex();
    if (i >= 0 && i < static_cast<int>(formatStrings_.size())) FormatE->SetText(formatStrings_[i]);
}

void TpgwFormatEditorForm::CollectFormat() {
    format_->SetKind(static_cast<TpgwFormatKind>(std::max(0, CategoryLB->ItemIndex())));
    format_->SetFormatStr(FormatE->Text());
    const std::string sep = SeparatorE->Text();
    // One character: a whole UTF-8 sequence, never a piece of one.
    std::size_t n = sep.empty() ? 0 : 1;
    while (n < sep.size() && (static_cast<unsigned char>(sep[n]) & 0xC0) == 0x80)
        ++n;
    format_->SetDecimalSeparator(sep.substr(0, n));
}

// ---- highlight ---------------------------------------------------------------------------------

TpgwHighlightEditorForm::TpgwHighlightEditorForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(313);
    SetClientHeight(225);
    SetCaption(text(4600));

    ConditionL = place<TGroupBox>(this, 8, 4, 297, 49, text(4603));
    ConditionL->SetName("ConditionL");
    ConditionE = place<TEdit>(ConditionL, 8, 18, 281, 21);
    ConditionE->SetName("ConditionE");
    ConditionE->SetTextMargins(0, 0, 22);
    ConditionB = place<TSpeedButton>(ConditionE, 259, 0, 22, 21, "...");
    ConditionB->SetName("ConditionB");
    ConditionB->OnClick = [this](TObject*) { ConditionBClick(); };

    FontL = place<TGroupBox>(this, 8, 58, 145, 129, text(4604));
    FontL->SetName("FontL");
    BoldCB = place<TCheckBox>(FontL, 8, 18, 129, 17, text(4606));
    BoldCB->SetName("BoldCB");
    ItalicCB = place<TCheckBox>(FontL, 8, 38, 129, 17, text(4607));
    ItalicCB->SetName("ItalicCB");
    UnderlineCB = place<TCheckBox>(FontL, 8, 58, 129, 17, text(4608));
    UnderlineCB->SetName("UnderlineCB");
    FontColorB = place<TBitBtn>(FontL, 8, 92, 129, 25, text(4601));
    FontColorB->SetName("FontColorB");
    FontColorB->OnClick = [this](TObject*) { FontColorBClick(); };

    BackgroundL = place<TGroupBox>(this, 160, 58, 145, 129, text(4605));
    BackgroundL->SetName("BackgroundL");
    TransparentRB = place<TRadioButton>(BackgroundL, 8, 18, 129, 17, text(4609));
    TransparentRB->SetName("TransparentRB");
    OtherRB = place<TRadioButton>(BackgroundL, 8, 38, 129, 17, text(4610));
    OtherRB->SetName("OtherRB");
    BackColorB = place<TBitBtn>(BackgroundL, 8, 92, 129, 25, text(4602));
    BackColorB->SetName("BackColorB");
    BackColorB->OnClick = [this](TObject*) { BackColorBClick(); };
    TransparentRB->OnClick = [this](TObject*) { BackgroundChanged(); };
    OtherRB->OnClick = [this](TObject*) { BackgroundChanged(); };

    ColorDialog1 = new TColorDialog(this);
    okCancel(this, OkB, CancelB, 149, 194);
    helpOnF1(this);
    mirrorForRightToLeft(*this);
    OnShow = [this](TObject*) { LoadControls(); };
    OnHide = [this](TObject*) { hideStep(); };
}

TpgwHighlightEditorForm::~TpgwHighlightEditorForm() {
    OnShow = nullptr;
    OnHide = nullptr;
    OnKeyDown = nullptr;
}

void TpgwHighlightEditorForm::EmbedIn(TTabSheet* sheet) {
    for (TGroupBox* box : {ConditionL, FontL, BackgroundL})
        box->SetParent(sheet);
    LoadControls();
}

void TpgwHighlightEditorForm::LoadControls() {
    if (!memo_) return;
    TpgwHighlight* h = memo_->Highlight();
    backColor_ = h->Color();
    fontColor_ = h->Font()->Color();
    ConditionE->SetText(h->Condition());
    const TFontStyles style = h->Font()->Style();
    BoldCB->SetChecked(style.Contains(fsBold));
    ItalicCB->SetChecked(style.Contains(fsItalic));
    UnderlineCB->SetChecked(style.Contains(fsUnderline));
    // The options' own click handlers would put clNone over an "Other" colour.
    const TColor back = backColor_;
    if (back == clNone)
        TransparentRB->SetChecked(true);
    else
        OtherRB->SetChecked(true);
    backColor_ = back;
    BackColorB->SetEnabled(OtherRB->Checked());
    paintGlyphs();
}

void TpgwHighlightEditorForm::paintGlyphs() {
    auto glyph = [](TBitBtn* button, TColor color) {
        TBitmap b;
        b.SetSize(14, 15);
        TCanvas& c = b.Canvas();
        c.Brush().SetColor(clBtnFace);
        c.FillRect(TRect{0, 0, 14, 15});
        c.Pen().SetColor(clGray);
        if (color == clNone)
            c.Brush().SetStyle(bsClear);
        else
            c.Brush().SetColor(color);
        c.Rectangle(0, 0, 14, 14);
        button->SetGlyph(b);
    };
    glyph(FontColorB, fontColor_);
    glyph(BackColorB, backColor_);
}

void TpgwHighlightEditorForm::BackgroundChanged() {
    if (TransparentRB->Checked()) backColor_ = clNone;
    BackColorB->SetEnabled(OtherRB->Checked());
    paintGlyphs();
}

void TpgwHighlightEditorForm::FontColorBClick() {
    ColorDialog1->SetColor(fontColor_);
    if (!ColorDialog1->Execute()) return;
    fontColor_ = ColorDialog1->Color();
    paintGlyphs();
}

void TpgwHighlightEditorForm::BackColorBClick() {
    ColorDialog1->SetColor(backColor_);
    if (!ColorDialog1->Execute()) return;
    backColor_ = ColorDialog1->Color();
    paintGlyphs();
}

void TpgwHighlightEditorForm::ConditionBClick() {
    const std::string result = askExpression(designerOf(this), ConditionE->Text());
    if (!result.empty()) ConditionE->SetText(result);
}

void TpgwHighlightEditorForm::Apply(TModalResult result) {
    SetModalResult(result);
    hideStep();
}

void TpgwHighlightEditorForm::hideStep() {
    if (ModalResult() != mrOk || !memo_) return;
    TpgwHighlight* h = memo_->Highlight();
    h->SetCondition(ConditionE->Text());
    h->SetFont(memo_->Font());
    TFontStyles style;
    if (BoldCB->Checked()) style.Include(fsBold);
    if (ItalicCB->Checked()) style.Include(fsItalic);
    if (UnderlineCB->Checked()) style.Include(fsUnderline);
    h->Font()->SetStyle(style);
    h->Font()->SetColor(fontColor_);
    h->SetColor(backColor_);
}

// ---- system text -------------------------------------------------------------------------------

TpgwSysMemoEditorForm::TpgwSysMemoEditorForm(TComponent* owner, TpgwCustomDesigner* designer)
    : TForm(owner), designer_(designer) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(325);
    SetClientHeight(381);
    SetCaption(text(3300));

    SysVariableRB = place<TRadioButton>(this, 8, 8, 309, 17, text(3307));
    SysVariableRB->SetName("SysVariableRB");
    GroupBox1 = place<TGroupBox>(this, 8, 28, 309, 45);
    GroupBox1->SetName("GroupBox1");
    SysVariableCB = place<TComboBox>(GroupBox1, 8, 14, 293, 21);
    SysVariableCB->SetName("SysVariableCB");
    for (int i = 1; i <= 6; ++i)
        SysVariableCB->Items().Add(text("vt" + std::to_string(i)));

    AggregateRB = place<TRadioButton>(this, 8, 80, 309, 17, text(3306));
    AggregateRB->SetName("AggregateRB");
    AggregatePanel = place<TPanel>(this, 8, 100, 309, 185);
    AggregatePanel->SetName("AggregatePanel");
    AggregatePanel->SetBevelOuter(bvNone);
    int y = 4;
    auto row = [&](int id, const char* name) {
        place<TLabel>(AggregatePanel, 8, y + 3, 90, 13, text(id));
        auto* box = place<TComboBox>(AggregatePanel, 100, y, 201, 21);
        box->SetName(name);
        box->SetStyle(csDropDownList);
        y += 26;
        return box;
    };
    FunctionCB = row(3304, "FunctionCB");
    for (const char* f : {"SUM", "MIN", "MAX", "AVG", "COUNT"})
        FunctionCB->Items().Add(f);
    FunctionCB->SetItemIndex(0);
    DataBandCB = row(3301, "DataBandCB");
    DataSetCB = row(3302, "DataSetCB");
    DataFieldCB = row(3303, "DataFieldCB");
    place<TLabel>(AggregatePanel, 8, y + 3, 90, 13, text(3305));
    ExpressionE = place<TEdit>(AggregatePanel, 100, y, 201, 21);
    ExpressionE->SetName("ExpressionE");
    ExpressionE->SetTextMargins(0, 0, 22);
    ExpressionB = place<TSpeedButton>(ExpressionE, 179, 0, 22, 21, "...");
    ExpressionB->SetName("ExpressionB");
    y += 26;
    CountInvisibleCB = place<TCheckBox>(AggregatePanel, 8, y, 293, 17, text(3308));
    CountInvisibleCB->SetName("CountInvisibleCB");
    RunningTotalCB = place<TCheckBox>(AggregatePanel, 8, y + 20, 293, 17, text(3310));
    RunningTotalCB->SetName("RunningTotalCB");
    SampleL = place<TLabel>(AggregatePanel, 8, y + 42, 293, 13);
    SampleL->SetName("SampleL");

    TextRB = place<TRadioButton>(this, 8, 290, 309, 17, text(3309));
    TextRB->SetName("TextRB");
    GroupBox2 = place<TGroupBox>(this, 8, 310, 309, 41);
    GroupBox2->SetName("GroupBox2");
    TextE = place<TEdit>(GroupBox2, 8, 12, 293, 21);
    TextE->SetName("TextE");
    okCancel(this, OkB, CancelB, 161, 352);
    helpOnF1(this);
    mirrorForRightToLeft(*this);

    auto refresh = [this](TObject*) { UpdateSample(); };
    for (TRadioButton* rb : {SysVariableRB, AggregateRB, TextRB})
        rb->OnClick = refresh;
    FunctionCB->OnChange = refresh;
    FunctionCB->OnSelect = refresh;
    ExpressionE->OnChange = refresh;
    CountInvisibleCB->OnClick = refresh;
    RunningTotalCB->OnClick = refresh;
    DataBandCB->OnSelect = [this](TObject*) { DataBandChanged(); };
    DataSetCB->OnSelect = [this](TObject*) { DataSetChanged(); };
    DataFieldCB->OnSelect = [this](TObject*) { DataFieldChanged(); };
    ExpressionB->OnClick = [this](TObject*) { ExpressionBClick(); };
    OnShow = [this](TObject*) { FormShow(); };
    OnHide = [this](TObject*) {
        if (ModalResult() == mrOk) text_ = ResultText();
    };
}

TpgwSysMemoEditorForm::~TpgwSysMemoEditorForm() {
    OnShow = nullptr;
    OnHide = nullptr;
    OnKeyDown = nullptr;
}

void TpgwSysMemoEditorForm::fitAggregatePanel() {
    const int line = std::max(SampleL->Height(), SampleL->Canvas()->TextHeight("SUM(<.\"\">)"));
    const int grow = SampleL->Top() + line + 4 - AggregatePanel->Height();
    if (grow <= 0) return;
    AggregatePanel->SetHeight(AggregatePanel->Height() + grow);
    for (TControl* c : std::initializer_list<TControl*>{TextRB, GroupBox2, OkB, CancelB})
        c->SetTop(c->Top() + grow);
    SetClientHeight(ClientHeight() + grow);
}

void TpgwSysMemoEditorForm::FormShow() {
    DataBandCB->Items().Clear();
    DataSetCB->Items().Clear();
    if (designer_) {
        for (TObject* o : designer_->Objects())
            if (auto* band = dynamic_cast<TpgwDataBand*>(o)) DataBandCB->Items().Add(band->Name());
        if (TpgwReport* report = designer_->Report())
            for (int i = 0; i < report->DataSets()->Count(); ++i)
                if (TpgwDataSet* ds = report->DataSets()->Items(i)->DataSet())
                    DataSetCB->Items().Add(ds->UserName());
    }
    // Only a trailing line break goes; a text without one is kept whole.
    std::string t = text_;
    if (t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0)
        t.resize(t.size() - 2);
    else if (!t.empty() && t.back() == '\n')
        t.pop_back();

    fitAggregatePanel();
    if (aggregateOnly_) {
        SetCaption(text("agAggregate"));
        AggregateRB->SetChecked(true);
        for (TControl* c : std::initializer_list<TControl*>{SysVariableRB, AggregateRB, TextRB,
                                                            GroupBox1, GroupBox2})
            c->SetVisible(false);
        AggregatePanel->SetTop(4);
        const int buttons = AggregatePanel->Top() + AggregatePanel->Height() + 18;
        OkB->SetTop(buttons);
        CancelB->SetTop(buttons);
        SetClientHeight(buttons + 33);
    } else if (!t.empty() && SysVariableCB->Items().IndexOf(t) < 0) {
        TextRB->SetChecked(true);
        TextE->SetText(t);
    } else {
        SysVariableRB->SetChecked(true);
        SysVariableCB->SetText(t);
        SysVariableCB->SetItemIndex(SysVariableCB->Items().IndexOf(t));
    }
    UpdateSample();
}

void TpgwSysMemoEditorForm::DataBandChanged() {
    TpgwReport* report = designer_ ? designer_->Report() : nullptr;
    auto* band =
        report ? dynamic_cast<TpgwDataBand*>(report->FindObject(DataBandCB->Text())) : nullptr;
    if (band && band->DataSet() && !dynamic_cast<TpgwUserDataSet*>(band->DataSet())) {
        const int i = DataSetCB->Items().IndexOf(band->DataSet()->UserName());
        if (i >= 0) {
            DataSetCB->SetItemIndex(i);
            DataSetChanged();
            return;
        }
    }
    UpdateSample();
}

void TpgwSysMemoEditorForm::DataSetChanged() {
    DataFieldCB->Items().Clear();
    TpgwReport* report = designer_ ? designer_->Report() : nullptr;
    if (TpgwDataSetItem* item = report ? report->DataSets()->Find(DataSetCB->Text()) : nullptr)
        if (item->DataSet()) item->DataSet()->GetFieldList(DataFieldCB->Items());
    ExpressionE->SetText("");
    UpdateSample();
}

void TpgwSysMemoEditorForm::DataFieldChanged() {
    ExpressionE->SetText("");
    UpdateSample();
}

void TpgwSysMemoEditorForm::ExpressionBClick() {
    const std::string result = askExpression(designer_, ExpressionE->Text());
    if (!result.empty()) ExpressionE->SetText(result);
}

std::string TpgwSysMemoEditorForm::CurrentAggregate() const {
    const int flags = (CountInvisibleCB->Checked() ? 1 : 0) + (RunningTotalCB->Checked() ? 2 : 0);
    return AggregateText(FunctionCB->Text(), ExpressionE->Text(), DataSetCB->Text(),
                         DataFieldCB->Text(), DataBandCB->Text(), flags);
}

void TpgwSysMemoEditorForm::UpdateSample() {
    SampleL->SetCaption(AggregateRB->Checked() ? CurrentAggregate() : std::string());
}

std::string TpgwSysMemoEditorForm::ResultText() const {
    if (AggregateRB->Checked()) return "[" + CurrentAggregate() + "]";
    if (TextRB->Checked()) return TextE->Text();
    return SysVariableCB->Text();
}

// ---- text editor -------------------------------------------------------------------------------

namespace {
const char* const kMemoSection = "Form4.TpgwMemoEditorForm";
}

TpgwMemoEditorForm::TpgwMemoEditorForm(TComponent* owner, TpgwCustomMemoView* memo,
                                       TpgwCustomDesigner* designer)
    : TForm(owner), memo_(memo), designer_(designer) {
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetClientWidth(433);
    SetClientHeight(313);
    SetCaption(text(3900));

    PageControl1 = place<TPageControl>(this, 8, 8, 417, 266);
    PageControl1->SetName("PageControl1");
    auto sheet = [this](const char* name, int caption) {
        auto* s = new TTabSheet(this);
        s->SetName(name);
        s->SetPageControl(PageControl1);
        s->SetCaption(text(caption));
        return s;
    };
    TextTS = sheet("TextTS", 3905);
    FormatTS = sheet("FormatTS", 3906);
    HighlightTS = sheet("HighlightTS", 3907);
    PageControl1->SetActivePage(TextTS);

    ToolBar = new TToolBar(this);
    ToolBar->SetName("ToolBar");
    ToolBar->SetParent(TextTS);
    ToolBar->SetAlign(alTop);
    ToolBar->SetShowHint(true);
    ToolBar->SetImages(&GetMainButtonImages());
    auto button = [this](const char* name, int hint, TToolButtonStyle style) {
        auto* b = new TToolButton(this);
        b->SetName(name);
        b->SetStyle(style);
        b->SetHint(text(hint));
        ToolBar->AddButton(b);
        return b;
    };
    ExprB = button("ExprB", 3901, tbsButton);
    AggregateB = button("AggregateB", 3902, tbsButton);
    LocalFormatB = button("LocalFormatB", 3903, tbsButton);
    WordWrapB = button("WordWrapB", 3904, tbsCheck);
    WordWrapB->SetAllowAllUp(true);
    ExprB->SetImageIndex(diExpression);
    AggregateB->SetImageIndex(diAggregate);
    LocalFormatB->SetImageIndex(diDisplayFormat);
    WordWrapB->SetImageIndex(diWordWrap);
    ExprB->OnClick = [this](TObject*) { ExprBClick(); };
    AggregateB->OnClick = [this](TObject*) { AggregateBClick(); };
    LocalFormatB->OnClick = [this](TObject*) { LocalFormatBClick(); };
    WordWrapB->OnClick = [this](TObject*) { SetWordWrap(WordWrapB->Down()); };

    CancelB = place<TButton>(this, 0, 0, 75, 25, text(2));
    CancelB->SetName("CancelB");
    CancelB->SetModalResult(mrCancel);
    // Escape from the format and highlight pages too, not only from the text.
    CancelB->SetCancel(true);
    CancelB->SetAnchors(AnchorBit(akRight) | AnchorBit(akBottom));
    OkB = place<TButton>(this, 0, 0, 75, 25, text(1));
    OkB->SetName("OkB");
    OkB->SetModalResult(mrOk);
    OkB->SetAnchors(AnchorBit(akRight) | AnchorBit(akBottom));
    helpOnF1(this);
    OnShow = [this](TObject*) { FormShow(); };
    OnHide = [this](TObject*) { FormHide(); };
}

TpgwMemoEditorForm::~TpgwMemoEditorForm() {
    OnShow = nullptr;
    OnHide = nullptr;
    OnKeyDown = nullptr;
}

void TpgwMemoEditorForm::FormShow() {
    if (textM_) return;
    dialog_build::takeDesignerIcon(*this, designer_);
    // The platform's text control holds Unicode either way; the flag stays for the callers that
    // ask which kind the memo's font calls for.
    unicode_ = memo_->Font()->Charset() == DEFAULT_CHARSET || memo_->UseDefaultCharset();
    textM_ = new TMemo(this);
    textM_->SetName("TextM");
    textM_->SetParent(TextTS);
    textM_->SetAlign(alClient);
    textM_->SetWordWrap(false);
    textM_->SetScrollBars(ssBoth);
    textM_->OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState shift) {
        TextKeyDown(key, shift);
    };
    const int bottom = ClientHeight() - 4;
    CancelB->SetBounds(ClientWidth() - 4 - CancelB->Width(), bottom - CancelB->Height(),
                       CancelB->Width(), CancelB->Height());
    OkB->SetBounds(CancelB->Left() - 6 - OkB->Width(), CancelB->Top(), OkB->Width(), OkB->Height());
    PageControl1->SetBounds(8, 8, ClientWidth() - 16, CancelB->Top() - 8 - 8);
    PageControl1->SetAnchors(AnchorBit(akLeft) | AnchorBit(akTop) | AnchorBit(akRight) |
                             AnchorBit(akBottom));
    // Mirrored once laid out; the format and highlight pages come mirrored by their own dialogs.
    mirrorForRightToLeft(*this);

    formatEditor_ = new TpgwFormatEditorForm(this);
    formatEditor_->Format().Assign(memo_->DisplayFormat());
    formatEditor_->EmbedIn(FormatTS);
    highlightEditor_ = new TpgwHighlightEditorForm(this);
    highlightEditor_->SetMemo(memo_);
    highlightEditor_->EmbedIn(HighlightTS);

    auto* designerForm = dynamic_cast<TpgwDesignerForm*>(designer_);
    if (auto* report = dynamic_cast<TpgwReport*>(memo_->Report())) {
        std::unique_ptr<TCustomIniFile> store = report->OpenIniFile();
        // The stored position also restores visibility: a window being shown is visible.
        store->WriteBool(kMemoSection, "Visible", true);
        RestoreFormPosition(*store, *this);
        const bool wrap = store->ReadBool(kMemoSection, "WordWrap", false);
        WordWrapB->SetDown(wrap);
        SetWordWrap(wrap);
    }
    TFont font;
    if (!designerForm || designerForm->UseObjectFont()) {
        font.Assign(*memo_->Font());
        font.SetColor(clBlack);
    } else {
        font.SetName(designerForm->MemoFontName());
        font.SetSize(designerForm->MemoFontSize());
    }
    textM_->Font()->Assign(font);
    textM_->SetText(memo_->Text());
    textM_->SetSelStart(0);

    SetActiveControl(textM_);
}

void TpgwMemoEditorForm::SetWordWrap(bool on) {
    if (!textM_) return;
    textM_->SetScrollBars(on ? ssVertical : ssBoth);
    textM_->SetWordWrap(on);
}

void TpgwMemoEditorForm::FormHide() {
    if (!textM_) return;
    if (auto* report = dynamic_cast<TpgwReport*>(memo_->Report())) {
        std::unique_ptr<TCustomIniFile> store = report->OpenIniFile();
        SaveFormPosition(*store, *this);
        store->WriteBool(kMemoSection, "WordWrap", WordWrapB->Down());
    }
    text_ = Utf8ToUtf16Lenient(textM_->Text());
    formatEditor_->CollectFormat();
    if (ModalResult() == mrOk) memo_->DisplayFormat()->Assign(&formatEditor_->Format());
    highlightEditor_->Apply(ModalResult());
}

void TpgwMemoEditorForm::InsertText(const std::string& s) {
    if (textM_) textM_->SetSelText(s);
}

void TpgwMemoEditorForm::InsertFormatSuffix(const std::string& suffix) {
    if (!textM_ || suffix.empty()) return;
    const std::u16string t = Utf8ToUtf16Lenient(textM_->Text());
    // SelStart counts code points; find the UTF-16 unit before the caret.
    const int caret = textM_->SelStart();
    std::size_t unit = 0;
    for (int i = 0; i < caret && unit < t.size(); ++i)
        unit += (t[unit] >= 0xD800 && t[unit] < 0xDC00 && unit + 1 < t.size()) ? 2 : 1;
    if (unit > 0 && t[unit - 1] == u']') textM_->SetSelStart(caret - 1);
    textM_->SetSelText(suffix);
}

void TpgwMemoEditorForm::ExprBClick() {
    const std::string result = askExpression(designer_, "");
    if (!result.empty()) InsertText(ExpressionToInsert(result, memo_->ExpressionDelimiters()));
}

void TpgwMemoEditorForm::AggregateBClick() {
    std::string s;
    if (EditSystemText(s, designer_, true)) InsertText(s);
}

void TpgwMemoEditorForm::LocalFormatBClick() {
    TpgwFormatEditorForm dialog(this);
    if (dialog.ShowModal() != mrOk) return;
    InsertFormatSuffix(FormatSuffix(dialog.Format()));
}

void TpgwMemoEditorForm::TextKeyDown(std::uint16_t& key, TShiftState shift) {
    const bool ctrl = shift & ShiftBit(ssCtrl);
    if (key == VK_RETURN && ctrl) {
        key = 0;
        SetModalResult(mrOk);
    } else if (key == VK_ESCAPE) {
        key = 0;
        SetModalResult(mrCancel);
    } else if (key == 'A' && ctrl) {
        key = 0;
        textM_->SelectAll();
    }
}

// ---- runners -----------------------------------------------------------------------------------

bool EditDisplayFormat(TpgwFormat& format, TComponent* owner) {
    TpgwFormatEditorForm dialog(owner);
    dialog.Format().Assign(&format);
    if (dialog.ShowModal() != mrOk) return false;
    format.Assign(&dialog.Format());
    return true;
}

bool EditMemoHighlight(TpgwCustomMemoView& memo, TpgwCustomDesigner* designer) {
    TpgwHighlightEditorForm dialog(designer);
    dialog.SetMemo(&memo);
    return dialog.ShowModal() == mrOk;
}

bool EditMemoText(TpgwCustomMemoView& memo, TpgwCustomDesigner* designer) {
    TpgwMemoEditorForm dialog(designer, &memo, designer);
    if (dialog.ShowModal() != mrOk) return false;
    memo.SetText(Utf16ToUtf8Lenient(dialog.Text()));
    return true;
}

bool EditSystemText(std::string& text, TpgwCustomDesigner* designer, bool aggregateOnly) {
    TpgwSysMemoEditorForm dialog(designer, designer);
    dialog.SetText(text);
    dialog.SetAggregateOnly(aggregateOnly);
    if (dialog.ShowModal() != mrOk) return false;
    text = dialog.Text();
    return true;
}
