#include "data/wyn_designer.h"

#include <initializer_list>
#include <memory>

#include "data/query_builder.h"
#include "data/wyn_grid.h"
#include "data/wyn_pictures.h"
#include "data/wyn_resources.h"
#include "data/wyn_syntax_memo.h"
#include "data/wyn_table_area.h"
#include "data/wyn_window_place.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/data_source_link.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/image_list.h"
#include "platform/ui/list_view.h"
#include "platform/ui/tool_bar.h"

namespace {

template <class T> T* make(TComponent* owner, TWinControl* parent, const char* name) {
    auto* c = new T(owner);
    c->SetName(name);
    if (parent) c->SetParent(parent);
    return c;
}

std::string placeKey(const TForm& form) {
    return wynWindowPlaceKey(Application()->ExeName(), form.Name());
}

TFont courier13() {
    TFont f;
    f.SetName("Courier New");
    f.SetHeight(-13);
    return f;
}

// Runs an event's work; what fails reaches the user as an error box.
template <class F> void reporting(F&& work) {
    try {
        work();
    } catch (...) {
        Application()->HandleCurrentException();
    }
}

} // namespace

TwynDesigner::TwynDesigner(TComponent* owner) : TForm(owner) {
    // Everything the window shows comes through the engine: refuse before building anything.
    (void)wynCore().Engine();

    SetName("wynDesigner");
    SetCaption("Wynbrook  Designer");
    SetPosition(poDefaultPosOnly);
    SetBounds(213, 101, 828, 614);
    SetShowHint(true);
    TFont font;
    font.SetName("Tahoma");
    font.SetSize(8);
    SetFont(&font);

    ImageList2 = new TImageList(this);
    ImageList2->SetName("ImageList2");
    for (const char* picture : {"WYN_OPEN", "WYN_SAVE", "WYN_CLEAR", "WYN_CANCEL", "WYN_OK"}) {
        const TBitmap image = wynPicture(picture);
        ImageList2->AddMasked(image,
                              image.PixelFormat() == pf32bit ? clNone : image.TransparentColor());
    }

    ToolBar1 = make<TToolBar>(this, this, "ToolBar1");
    ToolBar1->SetFlat(true);
    ToolBar1->SetAutoSize(true);
    ToolBar1->SetIndent(2);
    ToolBar1->SetBorderWidth(1);
    ToolBar1->SetEdgeBorders(1u << ebBottom);
    ToolBar1->SetImages(ImageList2);
    auto button = [this](const char* name, const char* hint, int image,
                         void (TwynDesigner::*click)(TObject*)) {
        auto* b = new TToolButton(this);
        b->SetName(name);
        b->SetHint(hint);
        b->SetImageIndex(image);
        b->OnClick = [this, click](TObject* sender) { (this->*click)(sender); };
        ToolBar1->AddButton(b);
        return b;
    };
    auto separator = [this](const char* name) {
        auto* b = new TToolButton(this);
        b->SetName(name);
        b->SetStyle(tbsSeparator);
        ToolBar1->AddButton(b);
        return b;
    };
    ToolButton3 = button("ToolButton3", "Open", 0, &TwynDesigner::ToolButton3Click);
    ToolButton4 = button("ToolButton4", "Save", 1, &TwynDesigner::ToolButton4Click);
    Separator1 = separator("Separator1");
    ToolButton6 = button("ToolButton6", "Clear", 2, &TwynDesigner::ToolButton6Click);
    Separator2 = separator("Separator2");
    ToolButton10 = button("ToolButton10", "Cancel", 3, &TwynDesigner::ToolButton10Click);
    ToolButton7 = button("ToolButton7", "Ok", 4, &TwynDesigner::ToolButton7Click);

    PageControl1 = make<TPageControl>(this, this, "PageControl1");
    PageControl1->SetAlign(alClient);
    auto page = [this](const char* name, const char* caption) {
        auto* sheet = new TTabSheet(this);
        sheet->SetName(name);
        sheet->SetCaption(caption);
        sheet->SetPageControl(PageControl1);
        return sheet;
    };
    TabSheet1 = page("TabSheet1", "Model");
    TabSheet2 = page("TabSheet2", "SQL");
    TabSheet3 = page("TabSheet3", "Result");

    Panel1 = make<TPanel>(this, TabSheet1, "Panel1");
    Panel1->SetCaption("");
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetAlign(alClient);
    // The bottom pair first, so that the grid spans the panel's width under the list.
    wynGrid1 = make<TwynGridControl>(this, Panel1, "wynGrid1");
    // The designed widths, which the grid then scales to its width as it takes its place.
    const int widths[] = {104, 104, 104, 104, 104, 105};
    for (int i = 0; i < 6 && i < wynGrid1->Columns()->Count(); ++i)
        wynGrid1->Columns()->Items(i)->SetWidth(widths[i]);
    wynGrid1->SetBounds(0, 400, 600, 161);
    wynGrid1->SetAlign(alBottom);
    wynGrid1->SetBorderStyle(bsNone);
    // Splitters are made standing at the left: placed first, aligned after, they keep their
    // thickness.
    Splitter1 = make<TSplitter>(this, nullptr, "Splitter1");
    Splitter1->SetAlign(alNone);
    Splitter1->SetBounds(0, 397, 600, 3);
    Splitter1->SetAlign(alBottom);
    Splitter1->SetParent(Panel1);
    wynTableListBox1 = make<TwynTableListBox>(this, Panel1, "wynTableListBox1");
    wynTableListBox1->SetBounds(420, 0, 180, 397);
    wynTableListBox1->SetAlign(alRight);
    Splitter2 = make<TSplitter>(this, nullptr, "Splitter2");
    Splitter2->SetAlign(alNone);
    Splitter2->SetBounds(417, 0, 3, 397);
    Splitter2->SetAlign(alRight);
    Splitter2->SetParent(Panel1);
    wynTableArea1 = make<TwynTableAreaControl>(this, Panel1, "wynTableArea1");
    wynTableArea1->SetBorderStyle(bsNone);
    wynTableArea1->SetColor(clAppWorkSpace);
    wynTableArea1->SetAlign(alClient);

    wynSyntaxMemo1 = make<TwynSyntaxMemo>(this, TabSheet2, "wynSyntaxMemo1");
    wynSyntaxMemo1->SetAlign(alClient);
    TFont memoFont = courier13();
    wynSyntaxMemo1->SetFont(&memoFont);
    wynSyntaxMemo1->SetReadOnly(true);
    wynSyntaxMemo1->SetSyntaxType(stSQL);
    wynSyntaxMemo1->SetShowGutter(true);
    wynSyntaxMemo1->SetShowFooter(true);
    wynSyntaxMemo1->SetBlockColor(clHighlight);
    wynSyntaxMemo1->SetBlockFontColor(clHighlightText);
    auto attr = [&](TColor color, TFontStyles style) {
        TFont f = courier13();
        f.SetColor(color);
        f.SetStyle(style);
        return f;
    };
    const TFont comment = attr(clNavy, {fsItalic});
    const TFont keyword = attr(clWindowText, {fsBold});
    const TFont quoted = attr(clNavy, {});
    const TFont text = attr(clWindowText, {});
    wynSyntaxMemo1->SetCommentAttr(&comment);
    wynSyntaxMemo1->SetKeywordAttr(&keyword);
    wynSyntaxMemo1->SetStringAttr(&quoted);
    wynSyntaxMemo1->SetTextAttr(&text);

    // The Result page's grid shows the data source only through the data layer's link.
    RegisterDataSourceLinks();
    DataSource1 = new TDataSource(this);
    DataSource1->SetName("DataSource1");
    DBGrid1 = make<TDBGrid>(this, TabSheet3, "DBGrid1");
    DBGrid1->SetAlign(alClient);
    DBGrid1->SetBorderStyle(bsNone);
    DBGrid1->SetDataSource(DataSource1);

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    for (TOpenDialog* dialog : {OpenDialog1, static_cast<TOpenDialog*>(SaveDialog1)}) {
        dialog->SetDefaultExt("sql");
        dialog->SetFilter("SQL files|*.sql");
    }

    TabSheet2->OnShow = [this](TObject* sender) { TabSheet2Show(sender); };
    TabSheet3->OnShow = [this](TObject* sender) { TabSheet3Show(sender); };
    TabSheet3->OnHide = [this](TObject* sender) { TabSheet3Hide(sender); };
    // The window going away takes the Result page with it: its rows are not kept open.
    OnHide = [this](TObject* sender) {
        if (PageControl1->ActivePage() == TabSheet3) TabSheet3Hide(sender);
    };
    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    DoCreate();
}

TwynDesigner::~TwynDesigner() {
    // Here rather than from the base's OnDestroy, while this object is still whole; and the
    // pages' handlers must not run while the controls go.
    SafeCall([this] { FormDestroy(this); });
    OnHide = nullptr;
    TabSheet2->OnShow = nullptr;
    TabSheet3->OnShow = nullptr;
    TabSheet3->OnHide = nullptr;
}

void TwynDesigner::FormCreate(TObject*) {
    wynReadWindowPlace(*this, placeKey(*this));

    ToolButton7->SetHint(wynGetText(1));
    ToolButton10->SetHint(wynGetText(2));
    ToolButton6->SetHint(wynGetText(1803));
    ToolButton3->SetHint(wynGetText(1805));
    ToolButton4->SetHint(wynGetText(1804));
    TabSheet1->SetCaption(wynGetText(1806));
    TabSheet2->SetCaption(wynGetText(1807));
    TabSheet3->SetCaption(wynGetText(1808));
    for (int i = 0; i < wynGrid1->Columns()->Count() && i < 6; ++i)
        wynGrid1->Columns()->Items(i)->SetCaption(wynGetText(1820 + i));

    for (TWinControl* control : std::initializer_list<TWinControl*>{
             wynTableArea1, wynTableListBox1, wynGrid1, wynSyntaxMemo1, DBGrid1})
        control->SetBevelKind(bkFlat);

    PageControl1->SetActivePage(TabSheet1);

    TwynEngine& engine = wynCore().Engine();
    DataSource1->SetDataSet(engine.ResultSet());
    TStrings& tables = wynTableListBox1->Items();
    tables.BeginUpdate();
    try {
        tables.Clear();
        engine.FillTableList(tables);
    } catch (...) {
        tables.EndUpdate();
        throw;
    }
    tables.EndUpdate();
}

void TwynDesigner::FormDestroy(TObject*) {
    wynWriteWindowPlace(*this, placeKey(*this));
}

void TwynDesigner::TabSheet2Show(TObject*) {
    const std::string sql = wynCore().BuildSQL();
    TStrings* lines = wynSyntaxMemo1->Lines();
    lines->BeginUpdate();
    lines->SetText(sql);
    lines->EndUpdate();
}

void TwynDesigner::TabSheet3Show(TObject*) {
    reporting([] {
        TwynCore& core = wynCore();
        const std::string sql = core.BuildSQL();
        if (sql.empty()) return;
        TwynEngine& engine = core.Engine();
        TDataSet* result = engine.ResultSet();
        if (!result) return;
        result->Close();
        try {
            engine.ApplySQL(sql);
            result->Open();
        } catch (...) {
            // The page shows no rows of a query that failed.
            result->Close();
            throw;
        }
    });
}

void TwynDesigner::TabSheet3Hide(TObject*) {
    reporting([] {
        if (TDataSet* result = wynCore().Engine().ResultSet()) result->Close();
    });
}

void TwynDesigner::ShowCurrentPage() {
    if (PageControl1->ActivePage() == TabSheet2) {
        reporting([this] { TabSheet2Show(TabSheet2); });
    } else if (PageControl1->ActivePage() == TabSheet3) {
        TabSheet3Hide(TabSheet3);
        TabSheet3Show(TabSheet3);
    }
}

void TwynDesigner::ToolButton3Click(TObject*) {
    if (!OpenDialog1->Execute()) return;
    reporting([this] {
        wynCore().ClearModel();
        wynCore().LoadFromFile(OpenDialog1->FileName());
    });
    // What was loaded, or the cleared model when the load failed.
    ShowCurrentPage();
}

void TwynDesigner::ToolButton4Click(TObject*) {
    if (!SaveDialog1->Execute()) return;
    reporting([this] { wynCore().SaveToFile(SaveDialog1->FileName()); });
}

void TwynDesigner::ToolButton6Click(TObject*) {
    wynCore().ClearModel();
    ShowCurrentPage();
}

void TwynDesigner::ToolButton10Click(TObject*) {
    SetModalResult(mrCancel);
}

void TwynDesigner::ToolButton7Click(TObject*) {
    SetModalResult(mrOk);
}

namespace {

// The window as TwynDialog::Execute sees it; the window goes with the adapter.
class TwynDesignerAdapter final : public TwynDesignerWindow {
public:
    explicit TwynDesignerAdapter(TComponent* owner) : form_(new TwynDesigner(owner)) {}
    ~TwynDesignerAdapter() override { delete form_; }
    TwynGrid& Grid() override { return *form_->wynGrid1; }
    TwynTableArea& TableArea() override { return *form_->wynTableArea1; }
    bool ShowModal() override { return form_->ShowModal() == mrOk; }

private:
    TwynDesigner* form_;
};

} // namespace

void InstallwynDesigner() {
    SetwynDesignerFactory([](TwynDialog& dialog) -> std::unique_ptr<TwynDesignerWindow> {
        return std::make_unique<TwynDesignerAdapter>(&dialog);
    });
}
