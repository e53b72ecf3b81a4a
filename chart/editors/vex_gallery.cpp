#include "chart/editors/vex_gallery.h"

#include <algorithm>

#include "chart/canvas/vex_messages.h"
#include "chart/editors/vex_gallery_hooks.h"
#include "chart/editors/vex_gallery_panel.h"
#include "chart/engine/vex_function.h"
#include "chart/engine/vex_procs.h"
#include "chart/engine/vex_series.h"
#include "chart/engine/vex_series_types.h"
#include "platform/ui/containers.h"
#include "platform/ui/std_controls.h"

namespace {

constexpr int kBottomHeight = 40;

const std::string& Msg(TChartMessage id) {
    return ChartMessages()[id];
}

TCheckBox* NewCheck(TWinControl* parent, const std::string& caption, int left, bool checked) {
    auto* check = new TCheckBox(parent);
    check->SetParent(parent);
    check->SetCaption(caption);
    check->SetBounds(left, 10, 70, 20);
    check->SetChecked(checked);
    return check;
}

void AddButtons(TForm& form, TWinControl* bar, TButton*& ok, TButton*& cancel) {
    ok = new TButton(&form);
    ok->SetParent(bar);
    ok->SetCaption(Msg(msgGalleryOK));
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    cancel = new TButton(&form);
    cancel->SetParent(bar);
    cancel->SetCaption(Msg(msgCancel));
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    for (TButton* b : {ok, cancel})
        b->SetAnchors(AnchorBit(akRight) | AnchorBit(akTop));
}

// Right-aligned buttons in the bottom bar.
void PlaceButtons(TWinControl* bar, TButton* ok, TButton* cancel) {
    const int w = bar->ClientWidth();
    cancel->SetBounds(w - 80, 8, 72, 25);
    ok->SetBounds(w - 160, 8, 72, 25);
}

TWinControl* NewBottomBar(TForm& form) {
    auto* bar = new TPanel(&form);
    bar->SetParent(&form);
    bar->SetBevelOuter(bvNone);
    bar->SetHeight(kBottomHeight);
    bar->SetAlign(alBottom);
    return bar;
}

void PlaceForm(TForm& form, TComponent* owner) {
    form.SetPosition(owner ? poOwnerFormCenter : poScreenCenter);
}

} // namespace

// ---- TVexGallery --------------------------------------------------------------------------------

TVexGallery::TVexGallery(TComponent* owner, bool offerFunctions) : TForm(owner) {
    SetCaption(Msg(msgGalleryCaption));
    SetBorderStyle(bsSizeable);
    SetClientWidth(480);
    SetClientHeight(380);
    PlaceForm(*this, owner);

    KindTabs = new TTabControl(this);
    KindTabs->SetParent(this);
    KindTabs->SetHeight(26);
    KindTabs->SetAlign(alTop);
    KindTabs->Tabs().Add(Msg(msgSeries));
    KindTabs->Tabs().Add(Msg(msgFunctions));
    bool anyFunction = false;
    const TVexSeriesTypes& types = SeriesTypeRegistry();
    for (int i = 0; i < types.Count(); ++i)
        anyFunction = anyFunction || (types.EntryAt(i).EntryFunctionClass != nullptr &&
                                      types.EntryAt(i).SampleSeriesCount > 0);
    if (!offerFunctions || !anyFunction) KindTabs->Tabs().Delete(1);
    KindTabs->SetTabIndex(0);

    PageTabs = new TTabControl(this);
    PageTabs->SetParent(this);
    PageTabs->SetHeight(26);
    PageTabs->SetAlign(alTop);
    PageTabs->SetTop(26);

    TWinControl* bar = NewBottomBar(*this);
    PaletteCombo = new TComboBox(this);
    PaletteCombo->SetParent(bar);
    PaletteCombo->SetStyle(csDropDownList);
    PaletteCombo->SetSorted(true);
    TColorPalettes::AddPaletteNames(PaletteCombo->Items(), false);
    PaletteCombo->SetBounds(8, 9, 130, 24);
    View3DCheck = NewCheck(bar, Msg(msgGallery3D), 150, true);
    AddButtons(*this, bar, OkButton, CancelButton);

    Gallery = new TChartGalleryPanel(this);
    Gallery->SetParent(this);
    Gallery->SetAlign(alClient);
    SmoothCheck = NewCheck(bar, Msg(msgGallerySmooth), 225, Gallery->Smooth());
    layoutBottom();

    KindTabs->OnChange = [this](TObject*) {
        Gallery->SetFunctionsMode(KindTabs->TabIndex() == 1);
        fillPageTabs();
        ShowPage();
    };
    PageTabs->OnChange = [this](TObject*) { ShowPage(); };
    View3DCheck->OnClick = [this](TObject*) { Gallery->SetView3D(View3DCheck->Checked()); };
    SmoothCheck->OnClick = [this](TObject*) { Gallery->SetSmooth(SmoothCheck->Checked()); };
    PaletteCombo->OnChange = [this](TObject*) {
        const int i = PaletteCombo->ItemIndex();
        if (i >= 0)
            Gallery->ApplyPaletteToCells(
                TColorPalettes::PaletteIndexOf(PaletteCombo->Items().Objects(i)));
    };
    PaletteCombo->OnSelect = PaletteCombo->OnChange;
    Gallery->OnSelectedChart = [this](TObject*) { SetModalResult(mrOk); };
    Gallery->OnSubSelected = [this](TObject*) {
        variant_ = Gallery->VariantChosen();
        SetModalResult(mrOk);
    };
    fillPageTabs();
    DoCreate();
}

TVexGallery::~TVexGallery() = default;

void TVexGallery::layoutBottom() {
    PlaceButtons(OkButton->Parent(), OkButton, CancelButton);
}

std::vector<std::string> TVexGallery::PageNames() const {
    const bool functions = KindTabs->TabIndex() == 1;
    std::vector<std::string> pages;
    const TVexSeriesTypes& types = SeriesTypeRegistry();
    for (int i = 0; i < types.Count(); ++i) {
        const TVexSeriesType& type = types.EntryAt(i);
        if (type.SampleSeriesCount < 1 || (type.EntryFunctionClass != nullptr) != functions)
            continue;
        if (std::find(pages.begin(), pages.end(), type.Page()) == pages.end())
            pages.push_back(type.Page());
    }
    const auto standard = std::find(pages.begin(), pages.end(), Msg(msgStandard));
    if (standard != pages.end()) std::rotate(pages.begin(), standard, standard + 1);
    return pages;
}

void TVexGallery::fillPageTabs() {
    PageTabs->Tabs().Clear();
    for (const std::string& page : PageNames())
        PageTabs->Tabs().Add(page);
    PageTabs->SetTabIndex(PageTabs->Tabs().Count() > 0 ? 0 : -1);
}

void TVexGallery::ShowPage() {
    const int i = PageTabs->TabIndex();
    Gallery->FillGalleryPage(i >= 0 ? PageTabs->Tabs().Strings(i) : std::string());
    variant_ = -1;
    PaletteCombo->OnChange(PaletteCombo);
}

bool TVexGallery::GetChoice(TGalleryChoice& choice) const {
    const TGalleryChart* chart = Gallery->SelectedChart();
    if (!chart) return false;
    choice.SeriesClass = chart->SeriesClass();
    choice.FunctionClass = chart->FunctionClass();
    choice.Variant = variant_ >= 0 ? variant_ : (chart->Tag() > 0 ? chart->Tag() : -1);
    choice.View3D = View3DCheck->Checked();
    const int p = PaletteCombo->ItemIndex();
    choice.PaletteIndex =
        p >= 0 ? TColorPalettes::PaletteIndexOf(PaletteCombo->Items().Objects(p)) : -1;
    return true;
}

void TVexGallery::RestoreSize() {
    if (!ReadEditorBool("RememberGallerySize", true)) return;
    SetWidth(std::max(100, ReadEditorInteger("GalleryWidth", Width())));
    SetHeight(std::max(100, ReadEditorInteger("GalleryHeight", Height())));
}

void TVexGallery::StoreSize() const {
    if (!ReadEditorBool("RememberGallerySize", true)) return;
    WriteEditorInteger("GalleryWidth", Width());
    WriteEditorInteger("GalleryHeight", Height());
}

void TVexGallery::VisibleChanged() {
    if (Visible() && !sizeRestored_) {
        sizeRestored_ = true;
        RestoreSize();
        if (PageTabs->TabIndex() >= 0 && Gallery->Charts().Count() == 0) ShowPage();
    }
    TForm::VisibleChanged();
}

void TVexGallery::DoClose(TCloseAction& action) {
    StoreSize();
    TForm::DoClose(action);
}

// ---- TVexGalleryForm ----------------------------------------------------------------------------

TVexGalleryForm::TVexGalleryForm(TComponent* owner) : TForm(owner) {
    SetCaption(Msg(msgProGalleryCaption));
    SetClientWidth(560);
    SetClientHeight(360);
    SetKeyPreview(true);
    PlaceForm(*this, owner);

    auto* left = new TPanel(this);
    left->SetParent(this);
    left->SetBevelOuter(bvNone);
    left->SetWidth(150);
    left->SetAlign(alLeft);
    PageCombo = new TComboBox(this);
    PageCombo->SetParent(left);
    PageCombo->SetStyle(csDropDownList);
    PageCombo->SetHeight(24);
    PageCombo->SetAlign(alTop);
    TypeList = new TListBox(this);
    TypeList->SetParent(left);
    TypeList->SetAlign(alClient);

    TWinControl* bar = NewBottomBar(*this);
    Gallery = new TChartGalleryPanel(this);
    Gallery->SetParent(this);
    Gallery->SetAlign(alClient);
    Gallery->SetDisplaySub(false);
    View3DCheck = NewCheck(bar, Msg(msgGallery3D), 8, true);
    SmoothCheck = NewCheck(bar, Msg(msgGallerySmooth), 85, Gallery->Smooth());
    AddButtons(*this, bar, OkButton, CancelButton);
    PlaceButtons(bar, OkButton, CancelButton);

    PageCombo->Items().Add(Msg(msgAll));
    const TVexSeriesTypes& types = SeriesTypeRegistry();
    for (int i = 0; i < types.Count(); ++i) {
        const std::string page = types.EntryAt(i).Page();
        if (PageCombo->Items().IndexOf(page) < 0) PageCombo->Items().Add(page);
    }
    const int standard = PageCombo->Items().IndexOf(Msg(msgStandard));
    PageCombo->SetItemIndex(standard >= 0 ? standard : 0);

    PageCombo->OnChange = [this](TObject*) { ShowPage(); };
    PageCombo->OnSelect = PageCombo->OnChange;
    TypeList->OnClick = [this](TObject*) { ShowType(); };
    View3DCheck->OnClick = [this](TObject*) { Gallery->SetView3D(View3DCheck->Checked()); };
    SmoothCheck->OnClick = [this](TObject*) { Gallery->SetSmooth(SmoothCheck->Checked()); };
    Gallery->OnSelectedChart = [this](TObject*) { SetModalResult(mrOk); };
    ShowPage();
    DoCreate();
}

void TVexGalleryForm::ShowPage() {
    const int p = PageCombo->ItemIndex();
    const std::string page = p > 0 ? PageCombo->Items().Strings(p) : std::string();
    listed_.clear();
    const TVexSeriesTypes& types = SeriesTypeRegistry();
    for (int i = 0; i < types.Count(); ++i) {
        const TVexSeriesType& type = types.EntryAt(i);
        if (type.VariantIndex != 0 || type.EntryFunctionClass) continue;
        if (p <= 0 || type.Page() == page) listed_.push_back(&type);
    }
    std::stable_sort(listed_.begin(), listed_.end(),
                     [](const TVexSeriesType* a, const TVexSeriesType* b) {
                         return a->Caption() < b->Caption();
                     });
    TypeList->Items().Clear();
    for (const TVexSeriesType* type : listed_)
        TypeList->Items().Add(type->Caption());
    TypeList->SetItemIndex(listed_.empty() ? -1 : 0);
    ShowType();
}

void TVexGalleryForm::ShowType() {
    const int i = TypeList->ItemIndex();
    if (i < 0 || i >= static_cast<int>(listed_.size())) {
        // Unselected first: the selected cell is about to be freed.
        Gallery->SetSelectedChart(nullptr);
        Gallery->Charts().Clear();
        return;
    }
    Gallery->FillVariants(*listed_[std::size_t(i)]);
}

bool TVexGalleryForm::GetChoice(TGalleryChoice& choice) const {
    const TGalleryChart* chart = Gallery->SelectedChart();
    if (!chart) return false;
    choice.SeriesClass = chart->SeriesClass();
    choice.FunctionClass = chart->FunctionClass();
    choice.Variant = chart->Tag();
    choice.View3D = View3DCheck->Checked();
    choice.PaletteIndex = -1;
    return true;
}

bool TVexGalleryForm::DoKeyDown(std::uint16_t& key, TShiftState shift) {
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_RETURN:
        // The list keeps its own arrows while it has the focus.
        if (TypeList->Focused() && key != VK_RETURN) break;
        Gallery->KeyDown(key, shift);
        return key == 0;
    default:
        break;
    }
    return TForm::DoKeyDown(key, shift);
}

// ---- entry points -------------------------------------------------------------------------------

bool ShowSeriesGallery(TComponent* owner, TChartSeries* currentSeries, bool checkSeries,
                       TGalleryChoice& choice) {
    if (ReadEditorInteger("GalleryMode", 0) != 0) {
        TVexGalleryForm form(owner);
        form.Gallery->SetCurrentSeries(currentSeries);
        form.Gallery->SetCheckSeries(checkSeries);
        // The cells were built before the series to check against was known.
        form.ShowPage();
        return form.ShowModal() == mrOk && form.GetChoice(choice);
    }
    TVexGallery gallery(owner);
    gallery.Gallery->SetCurrentSeries(currentSeries);
    gallery.Gallery->SetCheckSeries(checkSeries);
    gallery.ShowPage();
    const bool ok = gallery.ShowModal() == mrOk && gallery.GetChoice(choice);
    return ok;
}

TChartSeries* CreateNewSeriesGallery(TComponent* owner, TChartSeries* oldSeries,
                                     TCustomAxisPanel* chart) {
    TGalleryChoice choice;
    if (!ShowSeriesGallery(owner, oldSeries, false, choice) || !choice.SeriesClass) return nullptr;
    if (chart) {
        chart->SetView3D(choice.View3D);
        if (choice.PaletteIndex >= 0) ApplyPalette(*chart, choice.PaletteIndex);
    }
    // The old series' own type again adds nothing; its class with a function is another type.
    if (oldSeries && choice.SeriesClass == &oldSeries->ClassType() && choice.Variant < 0) {
        const TVexFunction* function = oldSeries->FunctionObject();
        if (choice.FunctionClass == (function ? &function->ClassType() : nullptr)) return nullptr;
    }
    TComponent* seriesOwner =
        oldSeries && oldSeries->Owner() ? oldSeries->Owner() : (chart ? chart->Owner() : nullptr);
    TChartSeries* series =
        CreateNewSeries(seriesOwner, chart, *choice.SeriesClass, choice.FunctionClass);
    if (choice.Variant >= 0) series->ApplySubGalleryStyle(choice.Variant);
    return series;
}

const TClassInfo* ChangeSeriesTypeGallery(TComponent* owner, TChartSeries*& series) {
    if (!series) return nullptr;
    TGalleryChoice choice;
    if (!ShowSeriesGallery(owner, series, true, choice) || !choice.SeriesClass) return nullptr;
    ChangeSeriesType(series, *choice.SeriesClass);
    if (choice.FunctionClass) CreateSeriesFunction(*series, *choice.FunctionClass);
    if (choice.Variant >= 0) series->ApplySubGalleryStyle(choice.Variant);
    return choice.SeriesClass;
}

void RegisterSeriesGallery() {
    AddStandardSeriesTypes();
    SetAddSeriesHook(CreateNewSeriesGallery);
    SetChangeSeriesTypeHook(ChangeSeriesTypeGallery);
}
