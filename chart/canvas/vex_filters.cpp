#include "chart/canvas/vex_filters.h"

#include <algorithm>
#include <mutex>

#include "platform/core/properties.h"
#include "platform/graphics/bitmap.h"

// ---- TFilterRegion ----------------------------------------------------------------------------

void TFilterRegion::Assign(const TPersistent* source) {
    const auto* region = dynamic_cast<const TFilterRegion*>(source);
    if (!region) return TPersistent::Assign(source);
    Left = region->Left;
    Top = region->Top;
    Width = region->Width;
    Height = region->Height;
}

void TFilterRegion::RegisterProperties(TClassBuilder<TFilterRegion>& b) {
    using R = TFilterRegion;
    b.Add(
         "Left", [](R& r) { return r.Left; }, [](R& r, int v) { r.Left = v; })
        .Default(0);
    b.Add(
         "Top", [](R& r) { return r.Top; }, [](R& r, int v) { r.Top = v; })
        .Default(0);
    b.Add(
         "Width", [](R& r) { return r.Width; }, [](R& r, int v) { r.Width = v; })
        .Default(0);
    b.Add(
         "Height", [](R& r) { return r.Height; }, [](R& r, int v) { r.Height = v; })
        .Default(0);
}

// ---- TVexFilter -------------------------------------------------------------------------------

TVexFilter::TVexFilter(TCollection* collection) : TCollectionItem(collection) {}
TVexFilter::~TVexFilter() = default;

void TVexFilter::RegisterProperties(TClassBuilder<TVexFilter>& b) {
    b.Add("Enabled", &TVexFilter::Enabled, &TVexFilter::SetEnabled).Default(true);
    b.Add(
         "Region", TypeInfoOfClass(TFilterRegion::StaticClass()),
         [](TVexFilter& f) { return f.Region(); },
         [](TVexFilter& f, TFilterRegion* value) { f.SetRegion(value); })
        .Stored([](TObject& o) {
            return static_cast<TVexFilter&>(static_cast<TPersistent&>(o)).HasRegion();
        });
}

void TVexFilter::Assign(const TPersistent* source) {
    const auto* filter = dynamic_cast<const TVexFilter*>(source);
    if (!filter) return TCollectionItem::Assign(source);
    if (filter == this) return;
    enabled_ = filter->enabled_;
    SetRegion(filter->region_.get());
    Changed(false);
}

void TVexFilter::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Changed(false);
}

TFilterRegion* TVexFilter::Region() {
    if (!region_) region_ = std::make_unique<TFilterRegion>();
    return region_.get();
}

void TVexFilter::SetRegion(const TFilterRegion* value) {
    if (!value)
        region_.reset();
    else if (value != region_.get())
        Region()->Assign(value);
}

void TVexFilter::ApplyToRect(TBitmap& bitmap, const TRect&) {
    bitmap.SetPixelFormat(pf24bit);
    if (reuseLines_ && lines_.size() == static_cast<std::size_t>(bitmap.Height())) return;
    lines_.resize(static_cast<std::size_t>(bitmap.Height()));
    for (int y = 0; y < bitmap.Height(); ++y)
        lines_[static_cast<std::size_t>(y)] = bitmap.ScanLine(y);
}

void TVexFilter::ApplyClassToBitmap(const TClassInfo& filterClass, TBitmap& bitmap) {
    if (!filterClass.InheritsFrom(TVexFilter::StaticClass()) || !filterClass.CanCreateItem())
        throw EInvalidArgument(filterClass.ClassName() + " is not a filter class");
    std::unique_ptr<TVexFilter> filter(static_cast<TVexFilter*>(filterClass.CreateItem(nullptr)));
    filter->ApplyToBitmap(bitmap);
}

void TVexFilter::ApplyToBitmap(TBitmap& bitmap) {
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    if (width <= 0 || height <= 0) return;
    if (!region_ || !allowRegion_) return ApplyToRect(bitmap, Rect(0, 0, width - 1, height - 1));
    const TFilterRegion& g = *region_;
    TRect r;
    r.Left = g.Left;
    r.Top = g.Top;
    r.Right = g.Width != 0 ? std::min(width - 1, g.Left + g.Width) : std::max(g.Left, width - 1);
    r.Bottom = g.Height != 0 ? std::min(height - 1, g.Top + g.Height) : std::max(g.Top, height - 1);
    // A region may lie partly or wholly outside the bitmap: filters see only what is inside.
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, width - 1);
    r.Bottom = std::min(r.Bottom, height - 1);
    if (r.Left > r.Right || r.Top > r.Bottom) return;
    ApplyToRect(bitmap, r);
}

// ---- TFilterItems -----------------------------------------------------------------------------

TFilterItems::TFilterItems(TPersistent* owner) : TCollection(TVexFilter::StaticClass(), owner) {}

TVexFilter* TFilterItems::AddFilter(const TClassInfo& filterClass) {
    if (!filterClass.InheritsFrom(TVexFilter::StaticClass()) || !filterClass.CanCreateItem())
        throw EInvalidArgument(filterClass.ClassName() + " is not a filter class");
    return static_cast<TVexFilter*>(filterClass.CreateItem(this));
}

TVexFilter* TFilterItems::Items(int index) const {
    return static_cast<TVexFilter*>(TCollection::Items(index));
}

void TFilterItems::Update(TCollectionItem*) {
    if (OnChange) OnChange(this);
}

void TFilterItems::ApplyToBitmap(TBitmap& bitmap) {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Enabled()) Items(i)->ApplyToBitmap(bitmap);
}

void TFilterItems::Assign(const TPersistent* source) {
    const auto* list = dynamic_cast<const TFilterItems*>(source);
    if (!list) return TCollection::Assign(source);
    if (list == this) return;
    BeginUpdate();
    try {
        Clear();
        for (int i = 0; i < list->Count(); ++i)
            AddFilter(list->Items(i)->ClassType())->Assign(list->Items(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// ---- filter classes ---------------------------------------------------------------------------

namespace {
std::mutex& filterClassMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<const TClassInfo*>& filterClassList() {
    static std::vector<const TClassInfo*> list;
    return list;
}
} // namespace

void RegisterFilterClass(const TClassInfo& filterClass) {
    if (!filterClass.InheritsFrom(TVexFilter::StaticClass()))
        throw EInvalidArgument(filterClass.ClassName() + " is not a filter class");
    {
        std::lock_guard lock(filterClassMutex());
        auto& list = filterClassList();
        if (std::find(list.begin(), list.end(), &filterClass) == list.end())
            list.push_back(&filterClass);
    }
    RegisterClass(filterClass);
}

const std::vector<const TClassInfo*>& FilterClasses() {
    return filterClassList();
}

void ClearFilterClasses() {
    std::lock_guard lock(filterClassMutex());
    filterClassList().clear();
}
