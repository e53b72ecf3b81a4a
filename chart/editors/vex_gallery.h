#pragma once
// The series gallery dialogs: pick a series type (and variant) from live previews to add a
// series to a chart or to change a series' type. Start-up installs them as the add-series and
// change-type hooks (RegisterSeriesGallery).

#include <string>
#include <vector>

#include "platform/ui/form.h"

class TButton;
class TChartGalleryPanel;
class TChartSeries;
class TCheckBox;
class TClassInfo;
class TComboBox;
class TCustomAxisPanel;
class TListBox;
class TTabControl;
class TVexSeriesType;

// What the user chose in a gallery.
struct TGalleryChoice {
    const TClassInfo* SeriesClass = nullptr;
    const TClassInfo* FunctionClass = nullptr;
    // -1: the type as registered, no variant chosen.
    int Variant = -1;
    bool View3D = true;
    // -1: no palette chosen.
    int PaletteIndex = -1;
};

// Tabbed by gallery page: series or function types, a palette for every cell, 3-D and smooth
// previews. Its size is remembered in the editor settings.
class TVexGallery : public TForm {
    LUMETRA_CLASS(TVexGallery, TForm)
public:
    explicit TVexGallery(TComponent* owner, bool offerFunctions = true);
    ~TVexGallery() override;

    TTabControl* KindTabs = nullptr;
    TTabControl* PageTabs = nullptr;
    TChartGalleryPanel* Gallery = nullptr;
    TComboBox* PaletteCombo = nullptr;
    TCheckBox* View3DCheck = nullptr;
    TCheckBox* SmoothCheck = nullptr;
    TButton* OkButton = nullptr;
    TButton* CancelButton = nullptr;

    // The gallery pages of the kind chosen in KindTabs, "Standard" first.
    std::vector<std::string> PageNames() const;
    // Fills the panel with the page chosen in PageTabs.
    void ShowPage();
    // False without a selected cell.
    bool GetChoice(TGalleryChoice& choice) const;
    // Width and height from the settings (each at least 100) when they are to be remembered;
    // storing writes them back.
    void RestoreSize();
    void StoreSize() const;

protected:
    void VisibleChanged() override;
    void DoClose(TCloseAction& action) override;

private:
    void fillPageTabs();
    void layoutBottom();
    int variant_ = -1;
    bool sizeRestored_ = false;
};

// A list of the types of a page beside a panel of the chosen type's variants.
class TVexGalleryForm : public TForm {
    LUMETRA_CLASS(TVexGalleryForm, TForm)
public:
    explicit TVexGalleryForm(TComponent* owner);

    TComboBox* PageCombo = nullptr;
    TListBox* TypeList = nullptr;
    TChartGalleryPanel* Gallery = nullptr;
    TCheckBox* View3DCheck = nullptr;
    TCheckBox* SmoothCheck = nullptr;
    TButton* OkButton = nullptr;
    TButton* CancelButton = nullptr;

    // The list of types for the page chosen in PageCombo ("(all)": every page), sorted.
    void ShowPage();
    // The variants of the type chosen in TypeList.
    void ShowType();
    bool GetChoice(TGalleryChoice& choice) const;
    bool DoKeyDown(std::uint16_t& key, TShiftState shift) override;

private:
    std::vector<const TVexSeriesType*> listed_;
};

// "GalleryMode" non-zero shows TVexGalleryForm, else TVexGallery. The cell of currentSeries'
// type starts selected; with checkSeries, cells whose type cannot take currentSeries as data
// source are disabled. True when the user chose a type.
bool ShowSeriesGallery(TComponent* owner, TChartSeries* currentSeries, bool checkSeries,
                       TGalleryChoice& choice);
// The add-series hook: a new series of the chosen type in chart (owned by oldSeries' owner,
// else the chart's owner) with the chosen variant, the chart taking the 3-D and palette choice;
// null when cancelled or when the choice is oldSeries' own type without a variant.
TChartSeries* CreateNewSeriesGallery(TComponent* owner, TChartSeries* oldSeries,
                                     TCustomAxisPanel* chart);
// The change-type hook: series is replaced by one of the chosen type that takes over its values
// and settings; the chosen class, or null when cancelled.
const TClassInfo* ChangeSeriesTypeGallery(TComponent* owner, TChartSeries*& series);
// Start-up: the standard series types registered and the two hooks installed.
void RegisterSeriesGallery();
