#include "designer/editors/cross_editor.h"

#include <algorithm>
#include <exception>
#include <sstream>
#include <utility>

#include "designer/designer_resources.h"
#include "designer/editors/dialog_build.h"
#include "objects/cross_view.h"
#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/format.h"
#include "platform/core/settings_store.h"
#include "platform/core/stream.h"
#include "platform/core/text.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/extra_controls.h"
#include "platform/ui/image_list.h"
#include "platform/ui/menus.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "report/abstract_bases.h"
#include "report/data_set.h"
#include "report/memo_view.h"
#include "report/report.h"
#include "report/report_data_sets.h"

namespace {

using namespace dialog_build;

const char* const kStyleFile = "crossstyles.xml";

TpgwCrossStyleFolders& styleFolders() {
    static TpgwCrossStyleFolders folders;
    return folders;
}

// ---- the built-in sheet

struct BuiltInStyle {
    const char* name;
    long header;
    long cell;
    long font;     // all items but "cell"
    long cellFont; // "cell"
    long frame;    // -1: not set
    long cellFrame;
    bool grayOrder; // totals stored column total before grand total
};

const BuiltInStyle kBuiltInStyles[] = {
    {"White", 16777215, 16777215, 0, 0, -1, -1, false},
    {"Gray", 14211288, 15790320, 0, 0, 16777215, 16777215, false},
    {"Orange", 4643583, 10218495, 0, 0, 16777215, 16777215, false},
    {"Green", 42107, 53918, 0, 0, 16777215, 16777215, false},
    {"Green and Orange", 52376, 52479, 0, 0, 16777215, 16777215, false},
    {"Blue", 16629143, 16700346, 0, 0, 16777215, 16777215, false},
    {"Blue and White", 16629143, 536870911, 0, 0, 16777215, 14211288, false},
    {"Gray and Orange", 8421504, 52479, 16777215, 0, 16777215, 16777215, true},
    {"Blue and Orange", 16629143, 7000063, 0, 0, 16777215, 16777215, false},
    {"Orange and White", 7000063, 536870911, 0, 0, 16777215, 14211288, false},
};

std::string builtInSheet() {
    static const char* const kOrder[] = {"cellheader", "cell",     "column",
                                         "colgrand",   "coltotal", "row",
                                         "rowgrand",   "rowtotal", "corner"};
    static const char* const kGrayOrder[] = {"cellheader", "cell",     "column",
                                             "coltotal",   "colgrand", "row",
                                             "rowtotal",   "rowgrand", "corner"};
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?><stylesheet>";
    for (const BuiltInStyle& s : kBuiltInStyles) {
        xml << "<style Name=\"" << s.name << "\">";
        for (const char* item : s.grayOrder ? kGrayOrder : kOrder) {
            const std::string name = item;
            const bool cell = name == "cell";
            const bool total =
                name.find("total") != std::string::npos || name.find("grand") != std::string::npos;
            xml << "<item Name=\"" << name << "\" Color=\"" << (cell ? s.cell : s.header)
                << "\" Font.Color=\"" << (cell ? s.cellFont : s.font) << "\" Font.Style=\""
                << (total ? 1 : 0) << "\"";
            const long frame = cell ? s.cellFrame : s.frame;
            if (frame >= 0) xml << " Frame.Color=\"" << frame << "\"";
            xml << " Frame.Typ=\"15\"/>";
        }
        xml << "</style>";
    }
    xml << "</stylesheet>";
    return xml.str();
}

std::string exceptionText(const std::exception& e) {
    const auto* ours = dynamic_cast<const Exception*>(&e);
    return ours ? ours->Message() : std::string(e.what());
}

std::string captionOrKey(std::string_view key) {
    const std::string t = text(key);
    return t.empty() ? std::string(key) : t;
}

TpgwReport* reportOf(TpgwCustomCrossView* cross) {
    return cross ? dynamic_cast<TpgwReport*>(cross->Report()) : nullptr;
}

void setMemoText(const TpgwCustomCrossView::MemoList& memos, std::size_t index,
                 const std::string& value) {
    if (index < memos.size() && memos[index]) memos[index]->SetText(value);
}

// The paint box of the preview: the object draws itself on it.
class TCrossPreviewBox : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
};

} // namespace

// ---- the style sheet file ----------------------------------------------------------------------

TpgwCrossStyleFolders SetCrossStyleFolders(TpgwCrossStyleFolders folders) {
    return std::exchange(styleFolders(), std::move(folders));
}

std::string CrossStyleProgramFile() {
    const std::string& dir = styleFolders().Program;
    return IncludeTrailingPathDelimiter(dir.empty() ? ExtractFilePath(Application()->ExeName())
                                                    : dir) +
           kStyleFile;
}

std::string CrossStyleUserFile() {
    const std::string& dir = styleFolders().User;
    return IncludeTrailingPathDelimiter(dir.empty() ? UserSettingsFolder() : dir) + kStyleFile;
}

void LoadDefaultCrossStyles(TpgwStyleSheet& sheet) {
    TStringStream stream(builtInSheet());
    sheet.LoadFromStream(stream);
}

void LoadCrossStyles(TpgwStyleSheet& sheet) {
    std::string path = CrossStyleUserFile();
    if (!FileExists(path)) path = CrossStyleProgramFile();
    if (FileExists(path)) {
        try {
            sheet.LoadFromFile(path);
            return;
        } catch (const std::exception& e) {
            MessageDlg(path + ": " + exceptionText(e), mtError, BtnBit(mbOK));
        }
    }
    LoadDefaultCrossStyles(sheet);
}

std::string SaveCrossStyles(TpgwStyleSheet& sheet) {
    const std::string user = CrossStyleUserFile();
    // The user's copy is read first: once there is one, a sheet written beside the program
    // would never be read again.
    if (FileExists(user)) {
        sheet.SaveToFile(user);
        return user;
    }
    const std::string program = CrossStyleProgramFile();
    try {
        sheet.SaveToFile(program);
        return program;
    } catch (const std::exception&) {
        // Usual where the program is installed read-only: the user's copy takes over.
    }
    ForceDirectories(ExtractFilePath(user));
    sheet.SaveToFile(user);
    return user;
}

// ---- the dialog ---------------------------------------------------------------------------------

TpgwCrossEditorForm::TpgwCrossEditorForm(TComponent* owner) : TForm(owner) {
    LoadCrossStyles(styleSheet_);
    backup_ = std::make_unique<TpgwDBCrossView>(nullptr);
    static const char* const kFuncKeys[] = {"crNone", "crSum", "crMin",
                                            "crMax",  "crAvg", "crCount"};
    static const char* const kSortKeys[] = {"crAsc", "crDesc", "crNone", "crGroup"};
    for (int i = 0; i < 6; ++i)
        funcCaptions_[i] = captionOrKey(kFuncKeys[i]);
    for (int i = 0; i < 4; ++i)
        sortCaptions_[i] = captionOrKey(kSortKeys[i]);

    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    // The structure lists draw each level's sort order or function at x 200 with its drop-down
    // box before it, so each list is wide enough for both.
    constexpr int kListWidth = 250;
    constexpr int kListStep = kListWidth + 6;
    constexpr int kStructureWidth = 8 + 2 * kListStep + kListWidth + 8;
    constexpr int kClientWidth = 236 + kStructureWidth + 8;
    SetClientWidth(kClientWidth);
    SetClientHeight(536);
    SetCaption(text(4300));

    DatasetL = place<TGroupBox>(this, 8, 4, 220, 240, text(4301));
    DatasetCB = place<TComboBox>(DatasetL, 8, 20, 204, 21);
    DatasetCB->SetStyle(csOwnerDrawFixed);
    DatasetCB->OnDrawItem = [this](TWinControl*, int index, const TRect& rect, TOwnerDrawState) {
        TCanvas* c = DatasetCB->Canvas();
        if (!c) return;
        c->FillRect(rect);
        if (index < 0 || index >= DatasetCB->Items().Count()) return;
        GetDesignerObjectImages().Draw(*c, rect.Left, rect.Top, 53);
        c->TextOut(rect.Left + 20, rect.Top + 1, DatasetCB->Items().Strings(index));
    };
    FieldsLB = place<TListBox>(DatasetL, 8, 48, 204, 184);
    DimensionsL = place<TGroupBox>(this, 8, 4, 220, 240, text(4302));
    DimensionsL->SetVisible(false);
    TEdit** edits[] = {&RowsE, &ColumnsE, &CellsE};
    TUpDown** downs[] = {&RowsUD, &ColumnsUD, &CellsUD};
    const int dimCaptions[] = {4303, 4304, 4305};
    for (int i = 0; i < 3; ++i) {
        label(DimensionsL, 8, 24 + i * 28, text(dimCaptions[i]), 80);
        *edits[i] = place<TEdit>(DimensionsL, 96, 20 + i * 28, 60, 21);
        (*edits[i])->SetTag(i);
        *downs[i] = place<TUpDown>(DimensionsL, 156, 20 + i * 28, 16, 21);
        (*downs[i])->SetMin(i == 2 ? 1 : 0);
        (*downs[i])->SetMax(kCrossMaxLevels);
        (*downs[i])->SetAssociate(*edits[i]);
        TEdit* edit = *edits[i];
        edit->OnChange = [this, edit](TObject*) { DimensionChange(edit); };
    }

    StructureL = place<TGroupBox>(this, 236, 4, kStructureWidth, 240, text(4306));
    TListBox** lists[] = {&RowsLB, &ColumnsLB, &CellsLB};
    for (int i = 0; i < 3; ++i) {
        label(StructureL, 8 + i * kListStep, 16, text(dimCaptions[i]), kListWidth);
        *lists[i] = place<TListBox>(StructureL, 8 + i * kListStep, 32, kListWidth, 200);
    }
    SwapB = place<TButton>(StructureL, kStructureWidth - 36, 8, 28, 22, "<>");
    SwapB->SetHint(text(4311));
    SwapB->SetShowHint(true);
    SwapB->OnClick = [this](TObject* s) { SwapBClick(s); };

    for (TListBox* list : {FieldsLB, RowsLB, ColumnsLB, CellsLB}) {
        list->SetStyle(lbOwnerDrawFixed);
        list->SetItemHeight(16);
        list->SetDragMode(dmAutomatic);
        list->OnDrawItem = [this](TWinControl* c, int index, const TRect& rect, TOwnerDrawState) {
            drawItem(static_cast<TCustomListBox*>(c), index, rect);
        };
        list->OnDragOver = [](TObject*, TObject* source, int, int, TDragState, bool& accept) {
            auto* from = dynamic_cast<TCustomListBox*>(source);
            accept = from && from->Items().Count() > 0;
        };
        list->OnDragDrop = [this, list](TObject*, TObject* source, int x, int y) {
            if (auto* from = dynamic_cast<TCustomListBox*>(source)) DropField(list, from, x, y);
        };
        list->OnClick = [this, list](TObject*) {
            for (TListBox* other : {FieldsLB, RowsLB, ColumnsLB, CellsLB})
                if (other != list) other->SetItemIndex(-1);
        };
    }
    for (TListBox* list : {RowsLB, ColumnsLB, CellsLB})
        list->OnDblClick = [this, list](TObject*) {
            const int i = list->ItemIndex();
            if (i < 0 || !designer_) return;
            const std::string result = designer_->EditExpressionDialog(list->Items().Strings(i));
            if (result.empty()) return;
            list->Items().SetStrings(i, result);
            UpdateStructure(list, true);
        };
    for (TListBox* list : {RowsLB, ColumnsLB})
        list->OnMouseDown = [this, list](TObject*, TMouseButton, TShiftState, int x, int y) {
            HeaderListMouseDown(list, x, y);
        };
    CellsLB->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
        const int i = CellsLB->ItemIndex();
        if (!cross_ || i < 0 || x < 184 || x > 197) return;
        for (int k = 0; k < FuncPopup->Items()->Count(); ++k)
            FuncPopup->Items()->Items(k)->SetChecked(FuncPopup->Items()->Items(k)->Tag() ==
                                                     cross_->CellFunctions(i));
        const TPoint p = CellsLB->ClientToScreen(TPoint{x, y});
        FuncPopup->Popup(p.X, p.Y);
    };
    DatasetCB->OnClick = [this](TObject*) { DatasetCBClick(true); };

    OptionsL = place<TGroupBox>(this, 8, 248, kClientWidth - 16, 246);
    struct Option {
        TCheckBox** box;
        int id;
    };
    const Option options[] = {{&TitleCB, 4314},     {&CornerCB, 4315},      {&ColumnHeaderCB, 4308},
                              {&RowHeaderCB, 4307}, {&ColumnTotalCB, 4310}, {&RowTotalCB, 4309},
                              {&AutoSizeCB, 4317},  {&BorderCB, 4318},      {&DownAcrossCB, 4319},
                              {&RepeatCB, 4316},    {&PlainCB, 4320},       {&JoinCB, 4321}};
    for (int i = 0; i < 12; ++i) {
        *options[i].box = check(OptionsL, 8, 8 + i * 17, 200, options[i].id);
        (*options[i].box)->OnClick = [this](TObject* s) { OptionClick(s); };
    }
    StyleB = place<TButton>(OptionsL, 8, 214, 120, 25, text(4312));
    StylePopup = new TPopupMenu(this);
    StyleB->OnClick = [this](TObject*) {
        const TPoint p = StyleB->ClientToScreen(TPoint{0, StyleB->Height()});
        StylePopup->Popup(p.X, p.Y);
    };
    Sep1 = new TMenuItem(StylePopup);
    Sep1->SetCaption("-");
    StylePopup->Items()->Add(Sep1);
    SaveStyleMI = new TMenuItem(StylePopup);
    SaveStyleMI->SetCaption(text(4313));
    SaveStyleMI->SetImageIndex(0);
    SaveStyleMI->OnClick = [this](TObject* s) { SaveStyleMIClick(s); };
    StylePopup->Items()->Add(SaveStyleMI);
    StyleImages = new TImageList(this);
    StyleImages->SetSize(16, 16);
    StylePopup->SetImages(StyleImages);

    Box = place<TScrollBox>(OptionsL, 216, 8, kClientWidth - 16 - 216 - 8, 230);
    Box->SetBorderStyle(bsSingle);
    PaintBox = new TCrossPreviewBox(this);
    PaintBox->SetParent(Box);
    PaintBox->SetBounds(0, 0, 1000, 1000);
    PaintBox->OnPaint = [this](TObject* s) { PaintBoxPaint(s); };

    FuncPopup = new TPopupMenu(this);
    for (int i = 0; i < 6; ++i) {
        auto* item = new TMenuItem(FuncPopup);
        item->SetCaption(text(4322 + i));
        item->SetTag(i);
        item->OnClick = [this, i](TObject*) { FuncClick(i); };
        FuncPopup->Items()->Add(item);
    }
    SortPopup = new TPopupMenu(this);
    for (int i = 0; i < 4; ++i) {
        auto* item = new TMenuItem(SortPopup);
        item->SetCaption(captionOrKey(std::to_string(4328 + i)));
        item->SetTag(i);
        item->OnClick = [this, i](TObject*) { SortClick(i); };
        SortPopup->Items()->Add(item);
    }

    OkB = place<TButton>(this, kClientWidth - 164, 504, 75, 25, text(1));
    OkB->SetModalResult(mrOk);
    OkB->SetDefault(true);
    CancelB = place<TButton>(this, kClientWidth - 83, 504, 75, 25, text(2));
    CancelB->SetModalResult(mrCancel);
    CancelB->SetCancel(true);

    BuildStyleMenu();
    mirrorForRightToLeft(*this);
    helpOnF1(this);
    OnShow = [this](TObject* s) { FormShow(s); };
    OnHide = [this](TObject* s) { FormHide(s); };
}

// The controls outlive this class's members while the form base frees them: no handler of ours
// may run then.
TpgwCrossEditorForm::~TpgwCrossEditorForm() {
    OnShow = nullptr;
    OnHide = nullptr;
    DatasetCB->OnDrawItem = nullptr;
    for (TListBox* list : {FieldsLB, RowsLB, ColumnsLB, CellsLB})
        list->OnDrawItem = nullptr;
    PaintBox->OnPaint = nullptr;
}

void TpgwCrossEditorForm::BuildStyleMenu() {
    // The menu takes its icons once, when the list is complete.
    StyleImages->BeginUpdate();
    StyleImages->Clear();
    TBitmap bmp(16, 16);
    TImageList& buttons = GetMainButtonImages();
    if (buttons.Count() > 2) {
        bmp.Canvas().Brush().SetColor(clWhite);
        bmp.Canvas().FillRect(TRect{0, 0, 16, 16});
        buttons.Draw(bmp.Canvas(), 0, 0, 2);
    }
    StyleImages->Add(bmp, nullptr);
    auto itemColor = [](TpgwStyles* set, const char* name) {
        TpgwStyleItem* item = set->Find(name);
        return item ? item->Color() : clWhite;
    };
    for (int i = 0; i < styleSheet_.Count(); ++i) {
        TpgwStyles* set = styleSheet_.Items(i);
        TCanvas& c = bmp.Canvas();
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(itemColor(set, "column"));
        c.FillRect(TRect{0, 0, 16, 8});
        c.Brush().SetColor(itemColor(set, "cell"));
        c.FillRect(TRect{0, 8, 16, 16});
        c.Brush().SetStyle(bsClear);
        c.Pen().SetColor(static_cast<TColor>(12632256));
        c.Rectangle(0, 0, 16, 16);
        StyleImages->Add(bmp, nullptr);
    }
    StyleImages->EndUpdate();
    TMenuItem* root = StylePopup->Items();
    while (root->Count() > 0 && root->Items(0) != Sep1)
        delete root->Items(0);
    for (int i = 0; i < styleSheet_.Count(); ++i) {
        auto* item = new TMenuItem(StylePopup);
        const std::string name = styleSheet_.Items(i)->Name();
        item->SetCaption(name);
        item->SetImageIndex(i + 1);
        item->OnClick = [this, name](TObject*) { ApplyStyle(name); };
        root->Insert(i, item);
    }
}

void TpgwCrossEditorForm::FormShow(TObject*) {
    if (!cross_) return;
    backup_->Assign(cross_);
    DatasetCB->Items().Clear();
    if (TpgwReport* report = reportOf(cross_)) {
        TStringList sets;
        sets.SetSorted(true);
        sets.SetDuplicates(dupAccept);
        report->FillDataSetList(sets);
        DatasetCB->Items().Assign(sets);
    }
    int selected = DatasetCB->Items().IndexOfObject(cross_->DataSet());
    if (selected < 0 && DatasetCB->Items().Count() > 0) selected = 0;
    DatasetCB->SetItemIndex(selected);
    DatasetCBClick(false);
    reloadLists();

    updating_ = true;
    const bool script = dynamic_cast<TpgwCrossView*>(cross_) != nullptr;
    for (TListBox* list : {RowsLB, ColumnsLB, CellsLB})
        list->SetDragMode(script ? dmManual : dmAutomatic);
    SwapB->SetVisible(!script);
    DimensionsL->SetVisible(script);
    DatasetL->SetVisible(!script);
    if (script) {
        RowsE->SetText(std::to_string(cross_->RowLevels()));
        ColumnsE->SetText(std::to_string(cross_->ColumnLevels()));
        CellsE->SetText(std::to_string(cross_->CellLevels()));
    }
    TitleCB->SetChecked(cross_->ShowTitle());
    CornerCB->SetChecked(cross_->ShowCorner());
    ColumnHeaderCB->SetChecked(cross_->ShowColumnHeader());
    RowHeaderCB->SetChecked(cross_->ShowRowHeader());
    ColumnTotalCB->SetChecked(cross_->ShowColumnTotal());
    RowTotalCB->SetChecked(cross_->ShowRowTotal());
    AutoSizeCB->SetChecked(cross_->AutoSize());
    BorderCB->SetChecked(cross_->Border());
    DownAcrossCB->SetChecked(cross_->DownThenAcross());
    RepeatCB->SetChecked(cross_->RepeatHeaders());
    PlainCB->SetChecked(cross_->PlainCells());
    JoinCB->SetChecked(cross_->JoinEqualCells());
    StyleB->SetVisible(!cross_->DotMatrixMode());
    updating_ = false;
}

void TpgwCrossEditorForm::FormHide(TObject*) {
    if (!cross_ || ModalResult() != mrCancel) return;
    cross_->Assign(backup_.get());
}

void TpgwCrossEditorForm::reloadLists() {
    RowsLB->Items().Assign(*cross_->RowFields());
    ColumnsLB->Items().Assign(*cross_->ColumnFields());
    CellsLB->Items().Assign(*cross_->CellFields());
}

void TpgwCrossEditorForm::DatasetCBClick(bool user) {
    const int i = DatasetCB->ItemIndex();
    if (i < 0) return;
    FieldsLB->Items().Clear();
    if (auto* ds = static_cast<TpgwDataSet*>(DatasetCB->Items().Objects(i))) {
        TStringList fields;
        try {
            ds->GetFieldList(fields);
        } catch (const std::exception&) {
            // A set that cannot list its fields (no connection) offers none.
        }
        FieldsLB->Items().Assign(fields);
    }
    RowsLB->Items().Clear();
    ColumnsLB->Items().Clear();
    CellsLB->Items().Clear();
    if (user) UpdateStructure(nullptr, true);
}

void TpgwCrossEditorForm::UpdateStructure(TObject* source, bool setTexts) {
    if (!cross_) return;
    // A script-filled cross-tab hides the dataset box: what it preselects is no choice of the
    // user's and must not bind the object.
    const int ds = DatasetCB->ItemIndex();
    if (!dynamic_cast<TpgwCrossView*>(cross_))
        cross_->SetDataSet(ds < 0 ? nullptr
                                  : static_cast<TpgwDataSet*>(DatasetCB->Items().Objects(ds)));
    if (dynamic_cast<TpgwDBCrossView*>(cross_)) {
        TStringList rows, columns, cells;
        rows.Assign(RowsLB->Items());
        columns.Assign(ColumnsLB->Items());
        cells.Assign(CellsLB->Items());
        cross_->SetRowFields(&rows);
        cross_->SetColumnFields(&columns);
        cross_->SetCellFields(&cells);
    }
    TStringList& rowFields = *cross_->RowFields();
    TStringList& columnFields = *cross_->ColumnFields();
    TStringList& cellFields = *cross_->CellFields();
    cross_->SetRowLevels(rowFields.Count());
    cross_->SetColumnLevels(columnFields.Count());
    cross_->SetCellLevels(cellFields.Count());

    bool a = false, b = false, c = false, d = false;
    if (!source) {
        a = b = c = d = true;
    } else if (source == RowsLB || source == RowsE) {
        b = d = true;
    } else if (source == ColumnsLB || source == ColumnsE) {
        // Side-by-side cells hang their captions under the column totals too.
        b = c = true;
    } else if (source == CellsLB || source == CellsE) {
        a = b = true;
    }
    const auto& corner = cross_->CornerMemos();
    const int cellLevels = cross_->CellLevels();
    if (a && cellLevels == 1) {
        if (setTexts) {
            setMemoText(corner, 0, cellFields.Strings(0));
        } else {
            setMemoText(corner, 0, "");
            setMemoText(corner, 2, "Data");
        }
    }
    // One caption set per total depth a leaf can have: row leaves reach the row level count,
    // column leaves (side-by-side cells) the column level count.
    if (b && setTexts)
        for (int r = 0; r <= std::max(cross_->RowLevels(), cross_->ColumnLevels()); ++r)
            for (int k = 0; k < cellLevels; ++k)
                setMemoText(cross_->CellHeaderMemos(), static_cast<std::size_t>(r * cellLevels + k),
                            cellFields.Strings(k));
    if (c && setTexts) {
        std::string joined;
        for (int k = 0; k < columnFields.Count(); ++k)
            joined += (k ? ", " : "") + columnFields.Strings(k);
        setMemoText(corner, 1, joined);
    }
    if (d && setTexts)
        for (int r = 0; r < cross_->RowLevels(); ++r)
            setMemoText(corner, static_cast<std::size_t>(r + 3), rowFields.Strings(r));
    PaintBox->Invalidate();
}

void TpgwCrossEditorForm::DropField(TCustomListBox* target, TCustomListBox* source, int x, int y) {
    const int current = source->ItemIndex();
    if (current < 0 || current >= source->Items().Count()) return;
    if (target == source) {
        if (target == FieldsLB) return;
        int to = target->ItemAtPos(TPoint{x, y}, true);
        if (to < 0) to = target->Items().Count() - 1;
        target->Items().Move(current, to);
        target->SetItemIndex(to);
    } else {
        // The object holds at most kCrossMaxLevels of each kind; a fuller list would refuse
        // its levels while the list already showed the field.
        if (target != FieldsLB && target->Items().Count() >= kCrossMaxLevels) return;
        const std::string field = source->Items().Strings(current);
        if (source != FieldsLB) source->Items().Delete(current);
        if (target != FieldsLB) target->Items().Add(field);
    }
    UpdateStructure(source, true);
    UpdateStructure(target, true);
}

void TpgwCrossEditorForm::HeaderListMouseDown(TCustomListBox* list, int x, int y, bool openMenu) {
    if (!cross_) return;
    sortList_ = list;
    const int index = list->ItemAtPos(TPoint{x, y}, true);
    const bool rows = list == RowsLB;
    // The last entry has no subtotal box: its next level would be past the end of the totals.
    if (index >= 0 && index + 1 < list->Items().Count() && x >= 119 && x <= 132) {
        const auto& totals = rows ? cross_->RowTotalMemos() : cross_->ColumnTotalMemos();
        const auto next = static_cast<std::size_t>(index + 1);
        if (next < totals.size() && totals[next])
            totals[next]->SetVisible(!totals[next]->Visible());
    } else if (index >= 0 && x >= 184 && x <= 197 && openMenu) {
        list->SetItemIndex(index);
        const int order = rows ? cross_->RowSort(index) : cross_->ColumnSort(index);
        for (int k = 0; k < SortPopup->Items()->Count(); ++k)
            SortPopup->Items()->Items(k)->SetChecked(SortPopup->Items()->Items(k)->Tag() == order);
        const TPoint p = list->ClientToScreen(TPoint{x, y});
        SortPopup->Popup(p.X, p.Y);
    }
    list->Invalidate();
    UpdateStructure(list, false);
}

void TpgwCrossEditorForm::SortClick(int order) {
    if (!cross_ || !sortList_) return;
    const int i = sortList_->ItemIndex();
    if (i < 0) return;
    if (sortList_ == ColumnsLB)
        cross_->SetColumnSort(i, static_cast<TpgwCrossSortOrder>(order));
    else
        cross_->SetRowSort(i, static_cast<TpgwCrossSortOrder>(order));
    sortList_->Invalidate();
    if (sortList_->Dragging()) sortList_->EndDrag(false);
}

void TpgwCrossEditorForm::FuncClick(int function) {
    const int i = CellsLB->ItemIndex();
    if (!cross_ || i < 0) return;
    cross_->SetCellFunctions(i, static_cast<TpgwCrossFunction>(function));
    CellsLB->Invalidate();
    if (CellsLB->Dragging()) CellsLB->EndDrag(false);
}

void TpgwCrossEditorForm::SwapBClick(TObject*) {
    updating_ = true;
    TStringList rows;
    rows.Assign(RowsLB->Items());
    RowsLB->Items().Assign(ColumnsLB->Items());
    ColumnsLB->Items().Assign(rows);
    updating_ = false;
    UpdateStructure(nullptr, true);
    RowsLB->Invalidate();
    ColumnsLB->Invalidate();
}

void TpgwCrossEditorForm::OptionClick(TObject* sender) {
    if (updating_ || !cross_) return;
    cross_->SetShowTitle(TitleCB->Checked());
    cross_->SetShowCorner(CornerCB->Checked());
    cross_->SetShowColumnHeader(ColumnHeaderCB->Checked());
    cross_->SetShowRowHeader(RowHeaderCB->Checked());
    cross_->SetShowColumnTotal(ColumnTotalCB->Checked());
    cross_->SetShowRowTotal(RowTotalCB->Checked());
    cross_->SetAutoSize(AutoSizeCB->Checked());
    cross_->SetBorder(BorderCB->Checked());
    cross_->SetDownThenAcross(DownAcrossCB->Checked());
    cross_->SetRepeatHeaders(RepeatCB->Checked());
    cross_->SetPlainCells(PlainCB->Checked());
    cross_->SetJoinEqualCells(JoinCB->Checked());
    UpdateStructure(sender, false);
}

void TpgwCrossEditorForm::DimensionChange(TEdit* edit) {
    if (updating_ || !cross_ || !dynamic_cast<TpgwCrossView*>(cross_)) return;
    int levels = 0;
    const int tag = static_cast<int>(edit->Tag());
    // Typed values keep to the up-down's range: a cross-tab without cells cannot be filled.
    TUpDown* down = tag == 0 ? RowsUD : tag == 1 ? ColumnsUD : CellsUD;
    if (!TryStrToInt(Trim(edit->Text()), levels)) {
        MessageDlg("'" + edit->Text() + "' is not a valid integer value", mtError, BtnBit(mbOK));
        return;
    }
    if (levels < down->Min() || levels > down->Max()) {
        MessageDlg("'" + edit->Text() + "' is not between " + IntToStr(down->Min()) + " and " +
                       IntToStr(down->Max()),
                   mtError, BtnBit(mbOK));
        return;
    }
    try {
        if (tag == 0) cross_->SetRowLevels(levels);
        if (tag == 1) cross_->SetColumnLevels(levels);
        if (tag == 2) cross_->SetCellLevels(levels);
    } catch (const std::exception& e) {
        MessageDlg(exceptionText(e), mtError, BtnBit(mbOK));
        return;
    }
    reloadLists();
    UpdateStructure(edit, true);
}

void TpgwCrossEditorForm::ApplyStyle(const std::string& name) {
    if (!cross_) return;
    if (TpgwStyles* set = styleSheet_.Find(name)) cross_->ApplyStyle(set);
    PaintBox->Invalidate();
}

bool TpgwCrossEditorForm::SaveStyle(const std::string& name) {
    if (!cross_ || name.empty()) return false;
    TpgwStyles* set = styleSheet_.Find(name);
    if (!set) {
        set = styleSheet_.Add();
        set->SetName(name);
    }
    cross_->SaveStyle(set);
    SaveCrossStyles(styleSheet_);
    BuildStyleMenu();
    return true;
}

void TpgwCrossEditorForm::SaveStyleMIClick(TObject*) {
    std::string name;
    if (!InputQuery(text(4313), text("crStName"), name)) return;
    try {
        SaveStyle(Trim(name));
    } catch (const std::exception& e) {
        BuildStyleMenu();
        MessageDlg(exceptionText(e), mtError, BtnBit(mbOK));
    }
}

void TpgwCrossEditorForm::PaintBoxPaint(TObject*) {
    TCanvas* canvas = PaintBox->Canvas();
    canvas->Brush().SetColor(clWindow);
    canvas->FillRect(PaintBox->ClientRect());
    if (cross_) cross_->RenderMatrix(canvas, 0, 0, 1, 1);
}

void TpgwCrossEditorForm::drawItem(TCustomListBox* list, int index, const TRect& rect) {
    TCanvas* c = list->Canvas();
    if (!c || index < 0 || index >= list->Items().Count()) return;
    c->FillRect(rect);
    const std::string name = list->Items().Strings(index);
    if (list == FieldsLB) {
        GetDesignerObjectImages().Draw(*c, rect.Left, rect.Top + 2, 54);
        c->TextOut(rect.Left + 20, rect.Top + 1, name);
        return;
    }
    if (updating_ || !cross_) return;
    c->TextOut(rect.Left + 2, rect.Top + 1, name);
    const bool cells = list == CellsLB;
    const std::string caption =
        cells ? funcCaptions_[std::min<int>(cross_->CellFunctions(index), 5)]
              : sortCaptions_[std::min<int>(
                    list == RowsLB ? cross_->RowSort(index) : cross_->ColumnSort(index), 3)];
    c->TextOut(rect.Left + 200, rect.Top + 1, caption);
    const TColor oldBrush = c->Brush().Color();
    if (!cells && index + 1 < list->Items().Count()) {
        const auto& totals = list == RowsLB ? cross_->RowTotalMemos() : cross_->ColumnTotalMemos();
        const auto next = static_cast<std::size_t>(index + 1);
        c->Brush().SetColor(clWindow);
        c->Pen().SetColor(static_cast<TColor>(8421504));
        c->Rectangle(rect.Left + 120, rect.Top + 3, rect.Left + 132, rect.Top + 15);
        if (next < totals.size() && totals[next] && totals[next]->Visible()) {
            c->Pen().SetColor(clBlack);
            for (int k = 0; k < 3; ++k) {
                c->MoveTo(rect.Left + 122, rect.Top + 7 + k);
                c->LineTo(rect.Left + 124, rect.Top + 9 + k);
                c->LineTo(rect.Left + 129, rect.Top + 4 + k);
            }
        }
        c->Brush().SetColor(oldBrush);
        c->TextOut(rect.Left + 135, rect.Top + 1, text("crSubtotal"));
    }
    c->Brush().SetColor(clWindow);
    c->Pen().SetColor(static_cast<TColor>(8421504));
    c->Rectangle(rect.Left + 185, rect.Top + 3, rect.Left + 197, rect.Top + 15);
    c->Pen().SetColor(clBlack);
    const int rows[4][2] = {{187, 195}, {188, 194}, {189, 193}, {190, 192}};
    for (int k = 0; k < 4; ++k) {
        c->MoveTo(rect.Left + rows[k][0], rect.Top + 7 + k);
        c->LineTo(rect.Left + rows[k][1], rect.Top + 7 + k);
    }
    c->Brush().SetColor(oldBrush);
}

// ---- the component editor
// ------------------------------------------------------------------------

bool TpgwCrossEditor::Edit() {
    auto* cross = dynamic_cast<TpgwCustomCrossView*>(Component());
    if (!cross) return false;
    TpgwCrossEditorForm form(Designer());
    form.SetCross(cross);
    form.SetDesigner(Designer());
    return form.ShowModal() == mrOk;
}
