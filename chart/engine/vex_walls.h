#pragma once
// The chart walls: the back wall behind the chart rectangle (in 2-D its background and frame)
// and, in 3-D, the left and right side walls and the floor. TChartWalls owns the four, tells
// the axes how thick the wall beside them is, and draws the walls behind the series and, after
// them, the ones that face the viewer together with the axes and grids that lie on them.

#include <memory>

#include "chart/engine/vex_shape.h"
#include "platform/core/persistent.h"

class TChartAxis;
class TCustomAxisPanel;
class TVexBlend;

class TCustomChartWall : public TVexCustomShape {
    LUMETRA_CLASS(TCustomChartWall, TVexCustomShape)
public:
    explicit TCustomChartWall(TCustomAxisPanel* chart = nullptr);

    // AutoHide, Dark3D, EndPosition, Size and StartPosition, then the shape.
    void Assign(const TPersistent* source) override;

    TCustomAxisPanel* ParentChart() const;

    // Not drawn in front of the series.
    bool AutoHide() const { return autoHide_; }
    void SetAutoHide(bool value);
    bool Dark3D() const { return dark3D_; }
    void SetDark3D(bool value);
    // Percent of the chart's height (depth for the floor) where the wall ends and starts.
    int EndPosition() const { return endPosition_; }
    void SetEndPosition(int value);
    int StartPosition() const { return startPosition_; }
    void SetStartPosition(int value);
    // Thickness in pixels; 0 is a plane.
    int Size() const { return size_; }
    void SetSize(int value);

    TColor DefaultColor() const { return defaultColor_; }
    bool IsColorStored() const { return Color() != defaultColor_; }
    // Solid sides of a thick wall are darkened unless the brush is clear or a picture.
    bool DrawsDarkSides() const;
    // Stored when hidden, and also when shown where the wall is hidden by default (the right
    // wall), since reading starts from hidden.
    bool IsVisibleStored() const { return !Visible() || hiddenByDefault_; }

protected:
    TCustomChartWall(TCustomAxisPanel* chart, TColor defaultColor, bool defaultTransparent);
    void HideByDefault() {
        hiddenByDefault_ = true;
        SetVisible(false);
    }

private:
    template <class T> void update(T& field, T value);

    TColor defaultColor_ = clSilver;
    bool autoHide_ = false;
    bool dark3D_ = true;
    int endPosition_ = 100;
    int startPosition_ = 0;
    int size_ = 0;
    bool hiddenByDefault_ = false;
};

class TChartWall : public TCustomChartWall {
    LUMETRA_CLASS(TChartWall, TCustomChartWall)
public:
    explicit TChartWall(TCustomAxisPanel* chart = nullptr) : TCustomChartWall(chart) {}

protected:
    TChartWall(TCustomAxisPanel* chart, TColor defaultColor, bool defaultTransparent)
        : TCustomChartWall(chart, defaultColor, defaultTransparent) {}

private:
    static void RegisterProperties(TClassBuilder<TChartWall>& b);
};

// Transparent by default: in 2-D only its frame shows.
class TChartBackWall : public TChartWall {
    LUMETRA_CLASS(TChartBackWall, TChartWall)
public:
    explicit TChartBackWall(TCustomAxisPanel* chart = nullptr);

private:
    static void RegisterProperties(TClassBuilder<TChartBackWall>& b);
};

class TChartLeftWall : public TChartWall {
    LUMETRA_CLASS(TChartLeftWall, TChartWall)
public:
    explicit TChartLeftWall(TCustomAxisPanel* chart = nullptr);
};

class TChartBottomWall : public TChartWall {
    LUMETRA_CLASS(TChartBottomWall, TChartWall)
public:
    explicit TChartBottomWall(TCustomAxisPanel* chart = nullptr);
};

// Hidden by default.
class TChartRightWall : public TChartWall {
    LUMETRA_CLASS(TChartRightWall, TChartWall)
public:
    explicit TChartRightWall(TCustomAxisPanel* chart = nullptr);
};

class TChartWalls : public TPersistent {
    LUMETRA_CLASS(TChartWalls, TPersistent)
public:
    explicit TChartWalls(TCustomAxisPanel* chart = nullptr);
    ~TChartWalls() override;

    // Each wall from its counterpart.
    void Assign(const TPersistent* source) override;
    TPersistent* GetOwner() const override;

    TChartBackWall* Back() const { return back_.get(); }
    TChartLeftWall* Left() const { return left_.get(); }
    TChartBottomWall* Bottom() const { return bottom_.get(); }
    TChartRightWall* Right() const { return right_.get(); }
    void SetBack(const TChartWall* value) { back_->Assign(value); }
    void SetLeft(const TChartWall* value) { left_->Assign(value); }
    void SetBottom(const TChartWall* value) { bottom_->Assign(value); }
    void SetRight(const TChartWall* value) { right_->Assign(value); }

    // ---- for the chart ----------------------------------------------------------------------
    // The thickness of the visible wall beside the axis in 3-D with walls on; 0 otherwise.
    int WallSizeForAxis(const TChartAxis& axis) const;
    // The walls behind the series (and the axes that lie on a floor seen from below).
    void DrawWalls();
    // After the series: the walls, axes and grids that face the viewer.
    void DrawWallsInFront();
    void DrawBackWall();
    void DrawLeftWall();
    void DrawRightWall();
    void DrawBottomWall();
    // Whether the side plane at x turns its outer face to the viewer.
    bool SideTest(int x) const;

private:
    static void RegisterProperties(TClassBuilder<TChartWalls>& b);
    TCanvas3D& canvas() const;
    bool drawnInFront(const TCustomChartWall& wall) const;
    void selectPenAndBrush(TCustomChartWall& wall);
    // The wall's top and bottom on the chart's vertical extent.
    void verticalExtent(const TCustomChartWall& wall, int& top, int& bottom) const;
    // Transparency and gradient of a side wall at x; the blend to finish, if any.
    std::unique_ptr<TVexBlend> prepareSideFill(TCustomChartWall& wall, int x, int top, int bottom);
    void finishFill(TCustomChartWall& wall, std::unique_ptr<TVexBlend> blend);
    void drawSideWall(TCustomChartWall& wall, int x, int z1, int boxLeft, int boxRight, int boxZ1);

    TCustomAxisPanel* chart_;
    std::unique_ptr<TChartBackWall> back_;
    std::unique_ptr<TChartLeftWall> left_;
    std::unique_ptr<TChartBottomWall> bottom_;
    std::unique_ptr<TChartRightWall> right_;
};
