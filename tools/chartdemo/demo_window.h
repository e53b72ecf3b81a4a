#pragma once
// The window of chartdemo: one sample chart per registered series type on the pages of a page
// control, the current chart's series list beside it and buttons that add a series through the
// gallery, change the selected series' type, undo the zoom and open the chart editor on a
// sample report chart object.

#include <string>
#include <vector>

#include "platform/ui/form.h"

class TButton;
class TChart;
class TChartListBox;
class TClassInfo;
class TPageControl;
class TPanel;

// The series classes the demo gives a page, in the order of the series type registry (main
// entries without a function), followed by gantt, shape, bubble and arrow when the registry
// does not list them.
std::vector<const TClassInfo*> DemoSeriesClasses();

class TChartDemoForm : public TForm {
    LUMETRA_CLASS(TChartDemoForm, TForm)
public:
    // firstPage: the page shown first (out of range: the first page).
    explicit TChartDemoForm(TComponent* owner, int firstPage = 0);
    ~TChartDemoForm() override;

    TPageControl* Pages = nullptr;
    TChartListBox* SeriesList = nullptr;
    TPanel* ButtonPanel = nullptr;
    TButton* GalleryButton = nullptr;
    TButton* ChangeTypeButton = nullptr;
    TButton* UndoZoomButton = nullptr;
    TButton* EditorButton = nullptr;
    TButton* CloseButton = nullptr;

    // One chart per page, in page order; the one with the animated zoom is AnimatedChart.
    const std::vector<TChart*>& Charts() const { return charts_; }
    TChart* AnimatedChart() const { return animated_; }
    // The chart of the active page, or null.
    TChart* CurrentChart() const;

    // What the buttons run.
    void AddSeriesFromGallery();
    void ChangeSelectedType();
    void UndoZoom();
    // True when the editor changed the sample object.
    bool OpenChartEditor();

    // Lines "KIND X Y W H NAME" in screen pixels: "chart" for each chart's plot rectangle that
    // has been laid out (NAME: the page index and the series class), "list" for the series list
    // and "button" for each button (NAME: its caption).
    std::string Places() const;

private:
    void pageChanged();

    std::vector<TChart*> charts_;
    std::vector<const TClassInfo*> classes_;
    TChart* animated_ = nullptr;
};
