#pragma once
// Bitmap filters of chart pictures: the filter base (a collection item with published
// parameters), its optional region, the filter list a picture owns and the process-wide list
// of filter classes that stored filter lists are read by. The filters themselves are in
// vex_standard_filters.h.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/collection.h"
#include "platform/graphics/geometry.h"

class TBitmap;
class TTypeInfo;
template <class C> class TClassBuilder;

// The part of the bitmap a filter works on (a Width or Height of 0 reaches the bitmap's edge).
class TFilterRegion : public TPersistent {
    LUMETRA_CLASS(TFilterRegion, TPersistent)
public:
    TFilterRegion() = default;
    void Assign(const TPersistent* source) override;

    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

private:
    static void RegisterProperties(TClassBuilder<TFilterRegion>& b);
};

class TVexFilter : public TCollectionItem {
    LUMETRA_CLASS(TVexFilter, TCollectionItem)
public:
    explicit TVexFilter(TCollection* collection);
    ~TVexFilter() override;

    // From another filter: Enabled and Region.
    void Assign(const TPersistent* source) override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Created on first use; null frees it.
    TFilterRegion* Region();
    void SetRegion(const TFilterRegion* value);
    bool HasRegion() const { return region_ != nullptr; }
    bool AllowRegion() const { return allowRegion_; }

    // Works in place on the inclusive rectangle r of the bitmap. The base makes the bitmap
    // 24-bit and takes its row table (unless a filter asked to reuse the last one); filters
    // call it first.
    virtual void ApplyToRect(TBitmap& bitmap, const TRect& r);
    // The whole bitmap, or the region (clipped to the bitmap) when there is one.
    void ApplyToBitmap(TBitmap& bitmap);
    // A filter of the class, with its defaults, over the whole bitmap.
    static void ApplyClassToBitmap(const TClassInfo& filterClass, TBitmap& bitmap);

protected:
    // Filters whose result cannot be limited to a part of the bitmap clear this.
    void SetAllowRegion(bool value) { allowRegion_ = value; }
    // The next ApplyToRect keeps the row table of the last one (the bitmap must be the same).
    void SetReuseLines(bool value) { reuseLines_ = value; }
    // Row y of the bitmap last given to ApplyToRect, as 0xAARRGGBB pixels.
    std::uint32_t* Line(int y) const { return lines_[static_cast<std::size_t>(y)]; }

private:
    static void RegisterProperties(TClassBuilder<TVexFilter>& b);
    bool enabled_ = true;
    bool allowRegion_ = true;
    bool reuseLines_ = false;
    std::vector<std::uint32_t*> lines_;
    std::unique_ptr<TFilterRegion> region_;
};

// The filters of a picture, applied in list order.
class TFilterItems : public TCollection {
    LUMETRA_CLASS(TFilterItems, TCollection)
public:
    explicit TFilterItems(TPersistent* owner = nullptr);

    // filterClass must derive from TVexFilter (else EInvalidArgument).
    TVexFilter* AddFilter(const TClassInfo& filterClass);
    TVexFilter* Items(int index) const;
    // Every enabled filter, in order.
    void ApplyToBitmap(TBitmap& bitmap);
    // A copy of each source filter, of the source filter's own class.
    void Assign(const TPersistent* source) override;

    // Any change of the list or of one of its filters.
    TNotifyEvent OnChange;

protected:
    void Update(TCollectionItem* item) override;
};

// Filter classes known to stored filter lists, in registration order. Registering adds the
// class once and registers it with the class registry.
void RegisterFilterClass(const TClassInfo& filterClass);
const std::vector<const TClassInfo*>& FilterClasses();
// Empties the list (the classes stay known to the class registry).
void ClearFilterClasses();
