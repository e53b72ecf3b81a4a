#pragma once
// Where a series takes its points from: its data-source list (other series it follows, or other
// components a data adapter reads), and the process-wide generator sample values come from.

#include <cstdint>
#include <vector>

#include "chart/engine/vex_series.h"

// A series' data sources in order; the first is its DataSource. Series entries have the series
// in their linked-series list, other components are watched for destruction.
class TDataSourcesList {
public:
    explicit TDataSourcesList(TChartSeries& series) : series_(series) {}
    TDataSourcesList(const TDataSourcesList&) = delete;
    TDataSourcesList& operator=(const TDataSourcesList&) = delete;

    TChartSeries& Series() const { return series_; }
    int Count() const { return static_cast<int>(items_.size()); }
    // Indexes outside the list raise EListError.
    TComponent* Items(int index) const;
    TComponent* operator[](int index) const { return Items(index); }
    int IndexOf(const TComponent* component) const;
    // The entries that are series, in list order.
    std::vector<TChartSeries*> SourceSeries() const;
    // Validated: the series' AttachDataSource without clearing the others.
    int Add(TComponent* component);
    // Takes the entry out (its link or watch ends); no refill.
    void Remove(const TComponent* component);
    // Every entry out, last first.
    void Clear();
    // The entry at currentIndex goes to newIndex, the others keeping their order; indexes
    // outside the list raise EListError.
    void Move(int currentIndex, int newIndex);

private:
    friend class TChartSeries;
    struct Entry {
        TComponent* component;
        // The same object when it is a series: known while it is alive, so a component that is
        // already being torn down is never cast.
        TChartSeries* series;
    };
    void append(TComponent* component);
    TChartSeries& series_;
    std::vector<Entry> items_;
};

// The next number of the process-wide generator, 0 .. limit - 1 (0 for a limit below 1).
int RandomInt(int limit);
// The generator starts over from value: the same value gives the same numbers.
void SetRandomSeed(std::uint32_t value);
std::uint32_t RandomSeed();
