#pragma once
// Lists of series: the plain list (a group's members, a series' linked series), the chart's
// series list that also owns the chart's series groups, and the groups themselves.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/collection.h"

class TCustomAxisPanel;
class TChartSeries;
class TTypeInfo;
template <class C> class TClassBuilder;

// Series in order; the list owns none of them.
class TCustomSeriesList {
public:
    explicit TCustomSeriesList(TCustomAxisPanel* owner = nullptr) : owner_(owner) {}
    virtual ~TCustomSeriesList() = default;

    TCustomAxisPanel* Owner() const { return owner_; }
    int Count() const { return static_cast<int>(items_.size()); }
    // Indexes outside the list raise EListError.
    TChartSeries* ItemAt(int index) const;
    TChartSeries* operator[](int index) const { return ItemAt(index); }
    // Replaces the entry: nothing is attached, detached or released.
    void SetItemAt(int index, TChartSeries* series);
    int IndexOf(const TChartSeries* series) const;
    bool Contains(const TChartSeries* series) const { return IndexOf(series) >= 0; }
    void Add(TChartSeries* series) { items_.push_back(series); }
    void Insert(int index, TChartSeries* series);
    void Delete(int index);
    // Its former index, or -1.
    int Remove(const TChartSeries* series);
    void Exchange(int a, int b);
    void Clear() { items_.clear(); }
    // Copies the other list's entries.
    void Assign(const TCustomSeriesList& other) { items_ = other.items_; }
    const std::vector<TChartSeries*>& Items() const { return items_; }

private:
    TCustomAxisPanel* owner_;
    std::vector<TChartSeries*> items_;
};

enum TSeriesGroupActive : std::uint8_t { gaYes, gaNo, gaSome };
const TTypeInfo& TypeInfoSeriesGroupActive();

class TSeriesGroups;

class TSeriesGroup : public TCollectionItem {
    LUMETRA_CLASS(TSeriesGroup, TCollectionItem)
public:
    // Named "Group" + the collection's count once added.
    explicit TSeriesGroup(TCollection* collection);
    ~TSeriesGroup() override;

    // Name and the member list.
    void Assign(const TPersistent* source) override;
    std::string DisplayName() const override { return name_; }

    const std::string& Name() const { return name_; }
    void SetName(const std::string& value) { name_ = value; }
    TCustomSeriesList& Series() const { return *series_; }
    void SetSeries(const TCustomSeriesList& value) { series_->Assign(value); }
    // gaYes for no members or all active, gaNo for none, else gaSome.
    TSeriesGroupActive Active() const;
    // gaYes and gaNo set every member; gaSome or the present state change nothing.
    void SetActive(TSeriesGroupActive value);

    // "Series": the members' names, written when there are members (vex_chart_store.cpp).
    void DefineProperties(TFiler& filer) override;
    // The members named in the stream, found among the chart's series once they are read.
    void ResolveStoredSeries(const TCustomSeriesList& chartSeries);

private:
    static void RegisterProperties(TClassBuilder<TSeriesGroup>& b);
    std::vector<std::string> storedNames_;
    std::string name_;
    std::unique_ptr<TCustomSeriesList> series_;
};

class TSeriesGroups : public TCollection {
    LUMETRA_CLASS(TSeriesGroups, TCollection)
public:
    explicit TSeriesGroups(TCustomAxisPanel* chart);

    TCustomAxisPanel* Chart() const { return chart_; }
    TSeriesGroup* Items(int index) const {
        return static_cast<TSeriesGroup*>(TCollection::Items(index));
    }
    TSeriesGroup* operator[](int index) const { return Items(index); }
    TSeriesGroup* Add() { return static_cast<TSeriesGroup*>(TCollection::Add()); }

private:
    TCustomAxisPanel* chart_;
};

// The index of the first group holding the series, or -1.
int GroupOfSeries(const TSeriesGroups& groups, const TChartSeries* series);

// The chart's series, in drawing and legend order; owns the chart's groups.
class TChartSeriesList : public TCustomSeriesList {
public:
    explicit TChartSeriesList(TCustomAxisPanel* owner);
    ~TChartSeriesList() override;

    TSeriesGroups& Groups() const { return *groups_; }

private:
    std::unique_ptr<TSeriesGroups> groups_;
};
