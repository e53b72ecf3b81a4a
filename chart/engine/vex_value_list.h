#pragma once
// One column of a series' point data: the X values, the Y values or a further list a series type
// adds. Values are kept in the list's order as they arrive; the smallest, largest, sum and sum
// of magnitudes are computed on demand, once per burst of changes.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/core/persistent.h"

class TChartValueList;
class TTypeInfo;
template <class C> class TClassBuilder;

// Order kept while values are added.
enum TChartListOrder : std::uint8_t { loNone, loAscending, loDescending };
const TTypeInfo& TypeInfoChartListOrder();

// What a series tells the series that use it as their source.
enum TLinkedSeriesChange : std::uint8_t { lcClear, lcAdd, lcDelete, lcRefresh, lcModify };

// The values array grows by at least this many entries whenever it is full.
inline constexpr int kValueListGrowth = 1000;

// What a value list asks of the series that owns it. Every hook does nothing by default, except
// the Boolean setter, which only stores.
class TChartValueListOwner {
public:
    virtual ~TChartValueListOwner() = default;

    // A new list joins the owner's value lists (called from the list's constructor).
    virtual void AddValueList(TChartValueList& list) { (void)list; }
    // Stores value into variable and repaints when the two differ.
    virtual void SetBooleanProperty(bool& variable, bool value) { variable = value; }
    // Refill the series from its data source.
    virtual void RequestRefresh() {}
    // Tell the series that use the owner as their source about a change at index.
    virtual void NotifyLinkedSeries(TLinkedSeriesChange change, int index) {
        (void)change;
        (void)index;
    }
    // Exchange points a and b in every value list, the colours and the labels.
    virtual void SwapValueIndex(int a, int b) {
        (void)a;
        (void)b;
    }
    // The owner as a persistent object (names paths in the inspector); null when it is none.
    virtual TPersistent* OwnerObject() const { return nullptr; }
};

class TChartValueList : public TPersistent {
    LUMETRA_CLASS(TChartValueList, TPersistent)
public:
    // The list joins owner's value lists when there is an owner.
    explicit TChartValueList(TChartValueListOwner* owner = nullptr, std::string name = {});
    ~TChartValueList() override;

    // From another value list: Order, DateTime and ValueSource; not the values, not Name.
    void Assign(const TPersistent* source) override;
    TPersistent* GetOwner() const override;
    TChartValueListOwner* Owner() const { return owner_; }

    // ---- published
    // The values are dates and times (days since the platform's date origin).
    bool DateTime() const { return dateTime_; }
    void SetDateTime(bool value);
    const std::string& Name() const { return name_; }
    void SetName(const std::string& value) { name_ = value; }
    TChartListOrder Order() const { return order_; }
    void SetOrder(TChartListOrder value) { order_ = value; }
    // The data-source field or list that fills this one; a new text asks for a refill.
    const std::string& ValueSource() const { return valueSource_; }
    void SetValueSource(const std::string& value);

    // DateTime and the value that is not stored (series types call it in their constructors).
    void InitDateTime(bool value);
    bool DefaultDateTime() const { return defaultDateTime_; }

    // ---- values
    int Count() const { return count_; }
    // Entries the array holds (at least Count).
    int Capacity() const { return capacity_; }
    std::span<const double> Values() const { return {values_.get(), std::size_t(count_)}; }

    // Indexes outside 0 .. Count - 1 raise EListError (insertion also takes Count).
    double ValueAt(int index) const;
    // Stores the value and tells the linked series (lcRefresh, index).
    void SetValueAt(int index, double value);
    double FirstValue() const;
    double LastValue() const;

    // What the series sets before it adds a point; AddPendingValue stores it in order.
    double PendingValue() const { return pending_; }
    void SetPendingValue(double value) { pending_ = value; }
    // Stores the pending value where Order puts it (after any equal values); returns its index.
    int AddPendingValue();

    // The value stored where Order puts it; returns its index.
    virtual int AddValue(double value);
    // Count 0 and the array released.
    virtual void ClearAllValues();
    // Value at index, the values from there on moving up; index may be Count.
    virtual void InsertValueAt(int index, double value);
    virtual void RemoveValueAt(int index);
    void RemoveValueRange(int start, int length);

    // The first index in from .. to (the whole list) holding exactly value; -1 when none.
    int IndexOfValue(double value) const;
    int IndexOfValue(double value, int from, int to) const;

    // Swaps two values and tells the linked series (lcRefresh, a).
    void ExchangeValues(int a, int b);
    // Every value becomes its index; tells the linked series (lcRefresh, 0).
    void FillWithIndexes();
    // The first value moves to the end; the statistics are not marked stale.
    void RotateValues();
    // -1, 0 or 1 as value a is below, equal to or above value b; negated when descending.
    int CompareValuesAt(int a, int b) const;
    // Sorts the owner's points by this list (exchanging them through SwapValueIndex) unless the
    // order is loNone.
    void SortByOrder();

    // ---- statistics, recomputed first when stale
    double HighestValue();
    double LowestValue();
    double SumOfValues();
    double SumOfMagnitudes();
    // Takes amount off the sum of magnitudes until the values next change: a series that adds
    // a point standing for others (a pie's "Other" slice) keeps percentages of what it shows.
    void LowerSumOfMagnitudes(double amount);
    double ValueSpan() { return HighestValue() - LowestValue(); }
    void RecomputeStatistics();
    // The statistics are stale.
    bool Modified() const { return modified_; }
    void SetModified(bool value) { modified_ = value; }

protected:
    void DefineProperties(TFiler& filer) override;

private:
    static void RegisterProperties(TClassBuilder<TChartValueList>& b);
    bool isDateTimeStored() const { return dateTime_ != defaultDateTime_; }
    void growForOneMore();
    void checkIndex(int index, int last) const;
    void notifyLinked(int index);

    TChartValueListOwner* owner_;
    std::string name_;
    std::string valueSource_;
    TChartListOrder order_ = loNone;
    bool dateTime_ = false;
    bool defaultDateTime_ = false;
    bool modified_ = true;
    int count_ = 0;
    double pending_ = 0;
    // The array: capacity_ entries, the first count_ of them in use.
    std::unique_ptr<double[]> values_;
    int capacity_ = 0;
    double highest_ = 0;
    double lowest_ = 0;
    double sum_ = 0;
    double sumOfMagnitudes_ = 0;
};

// The largest (or smallest) of the list's values at the indexes keep(index, value) accepts, 0
// when it accepts none: the extremes a series type takes past nulls or unusable values.
template <class Keep>
double ValueListExtreme(const TChartValueList& list, bool largest, Keep keep) {
    bool found = false;
    double result = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const double v = list.ValueAt(i);
        if (!keep(i, v)) continue;
        if (!found || (largest ? v > result : v < result)) result = v;
        found = true;
    }
    return result;
}
