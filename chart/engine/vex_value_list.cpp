#include "chart/engine/vex_value_list.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "chart/engine/vex_chart_error.h"
#include "chart/engine/vex_index_sort.h"
#include "platform/core/properties.h"
#include "platform/core/property_stream.h"

namespace {

// Charts of older versions stored a multiplier that scaled every value; the library no longer
// applies it, so a chart that relied on one would be drawn wrongly without a word.
constexpr const char* kMultiplierObsolete =
    "Error: Multiplier property is obsolete.\n"
    "Switch the multiplier on in the chart library's build configuration to use it.";

[[noreturn]] void valueIndexError(int index) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace

const TTypeInfo& TypeInfoChartListOrder() {
    static const TTypeInfo& type =
        DefineEnumType("TChartListOrder", {"loNone", "loAscending", "loDescending"});
    return type;
}

TChartValueList::TChartValueList(TChartValueListOwner* owner, std::string name)
    : owner_(owner), name_(std::move(name)) {
    if (owner_) owner_->AddValueList(*this);
}

TChartValueList::~TChartValueList() = default;

void TChartValueList::RegisterProperties(TClassBuilder<TChartValueList>& b) {
    using L = TChartValueList;
    b.Add("DateTime", &L::DateTime, &L::SetDateTime).NoDefault().Stored(&L::isDateTimeStored);
    b.Add(
        "Name", [](L& list) { return list.Name(); },
        [](L& list, const std::string& value) { list.SetName(value); });
    b.Add("Order", TypeInfoChartListOrder(), &L::Order, &L::SetOrder).NoDefault();
    b.Add(
        "ValueSource", [](L& list) { return list.ValueSource(); },
        [](L& list, const std::string& value) { list.SetValueSource(value); });
}

void TChartValueList::DefineProperties(TFiler& filer) {
    TPersistent::DefineProperties(filer);
    // Read and dropped, never written.
    filer.DefineProperty(
        "Multiplier",
        [](TReader& reader) {
            if (reader.ReadFloat() != 1) ShowChartError(kMultiplierObsolete);
        },
        nullptr, false);
}

void TChartValueList::Assign(const TPersistent* source) {
    const auto* list = dynamic_cast<const TChartValueList*>(source);
    if (!list) return TPersistent::Assign(source);
    if (list == this) return;
    order_ = list->order_;
    SetDateTime(list->dateTime_);
    SetValueSource(list->valueSource_);
}

TPersistent* TChartValueList::GetOwner() const {
    return owner_ ? owner_->OwnerObject() : nullptr;
}

void TChartValueList::SetDateTime(bool value) {
    if (owner_)
        owner_->SetBooleanProperty(dateTime_, value);
    else
        dateTime_ = value;
}

void TChartValueList::SetValueSource(const std::string& value) {
    if (valueSource_ == value) return;
    valueSource_ = value;
    if (owner_) owner_->RequestRefresh();
}

void TChartValueList::InitDateTime(bool value) {
    dateTime_ = value;
    defaultDateTime_ = value;
}

// ---- values -----------------------------------------------------------------------------------

void TChartValueList::checkIndex(int index, int last) const {
    if (index < 0 || index > last) valueIndexError(index);
}

void TChartValueList::notifyLinked(int index) {
    if (owner_) owner_->NotifyLinkedSeries(lcRefresh, index);
}

double TChartValueList::ValueAt(int index) const {
    checkIndex(index, count_ - 1);
    return values_[std::size_t(index)];
}

void TChartValueList::SetValueAt(int index, double value) {
    checkIndex(index, count_ - 1);
    values_[std::size_t(index)] = value;
    modified_ = true;
    notifyLinked(index);
}

double TChartValueList::FirstValue() const {
    return ValueAt(0);
}

double TChartValueList::LastValue() const {
    return ValueAt(count_ - 1);
}

// At least the fixed step, then doubling, so that a long run of additions costs linear time
// rather than one copy per thousand values. The new entries are left unset: only the first
// count_ are ever read.
void TChartValueList::growForOneMore() {
    if (count_ < capacity_) return;
    if (count_ == INT_MAX) throw EListError("Too many values in a chart value list");
    const std::int64_t wanted = std::int64_t(capacity_) + std::max(kValueListGrowth, capacity_);
    const int grown = int(std::min<std::int64_t>(wanted, INT_MAX));
    auto data = std::make_unique_for_overwrite<double[]>(std::size_t(grown));
    if (count_ > 0) std::memcpy(data.get(), values_.get(), std::size_t(count_) * sizeof(double));
    values_ = std::move(data);
    capacity_ = grown;
}

int TChartValueList::AddValue(double value) {
    pending_ = value;
    return AddPendingValue();
}

int TChartValueList::AddPendingValue() {
    const double v = pending_;
    int index = count_;
    // Scanning back from the end finds the place at once when values come in order, and puts
    // a value after every value equal to it. A NaN stops every comparison, so it is appended.
    if (order_ == loAscending && count_ > 0 && !(v >= values_[std::size_t(count_ - 1)])) {
        int t = count_ - 1;
        while (t >= 0 && values_[std::size_t(t)] > v)
            --t;
        index = t + 1;
    } else if (order_ == loDescending && count_ > 0 && !(v <= values_[std::size_t(count_ - 1)])) {
        int t = count_ - 1;
        while (t >= 0 && values_[std::size_t(t)] < v)
            --t;
        index = t + 1;
    }
    growForOneMore();
    double* data = values_.get();
    if (index < count_)
        std::memmove(data + index + 1, data + index, std::size_t(count_ - index) * sizeof(double));
    data[index] = v;
    ++count_;
    modified_ = true;
    return index;
}

void TChartValueList::InsertValueAt(int index, double value) {
    checkIndex(index, count_);
    growForOneMore();
    double* data = values_.get();
    std::memmove(data + index + 1, data + index, std::size_t(count_ - index) * sizeof(double));
    data[index] = value;
    ++count_;
    modified_ = true;
}

void TChartValueList::RemoveValueAt(int index) {
    checkIndex(index, count_ - 1);
    double* data = values_.get();
    std::memmove(data + index, data + index + 1, std::size_t(count_ - index - 1) * sizeof(double));
    --count_;
    modified_ = true;
}

void TChartValueList::RemoveValueRange(int start, int length) {
    checkIndex(start, count_);
    if (length < 0 || length > count_ - start) valueIndexError(start + length);
    double* data = values_.get();
    const int tail = count_ - start - length;
    std::memmove(data + start, data + start + length, std::size_t(tail) * sizeof(double));
    count_ -= length;
    modified_ = true;
}

void TChartValueList::ClearAllValues() {
    values_.reset();
    capacity_ = 0;
    count_ = 0;
    modified_ = true;
}

int TChartValueList::IndexOfValue(double value) const {
    return IndexOfValue(value, 0, count_ - 1);
}

int TChartValueList::IndexOfValue(double value, int from, int to) const {
    // A range reaching past the list is cut to it rather than read beyond the values.
    from = std::max(from, 0);
    to = std::min(to, count_ - 1);
    for (int i = from; i <= to; ++i)
        if (values_[std::size_t(i)] == value) return i;
    return -1;
}

void TChartValueList::ExchangeValues(int a, int b) {
    checkIndex(a, count_ - 1);
    checkIndex(b, count_ - 1);
    std::swap(values_[std::size_t(a)], values_[std::size_t(b)]);
    modified_ = true;
    notifyLinked(a);
}

void TChartValueList::FillWithIndexes() {
    for (int i = 0; i < count_; ++i)
        values_[std::size_t(i)] = i;
    modified_ = true;
    notifyLinked(0);
}

void TChartValueList::RotateValues() {
    if (count_ > 1) std::rotate(values_.get(), values_.get() + 1, values_.get() + count_);
}

int TChartValueList::CompareValuesAt(int a, int b) const {
    checkIndex(a, count_ - 1);
    checkIndex(b, count_ - 1);
    const double va = values_[std::size_t(a)];
    const double vb = values_[std::size_t(b)];
    const int result = va < vb ? -1 : (va > vb ? 1 : 0);
    return order_ == loDescending ? -result : result;
}

void TChartValueList::SortByOrder() {
    if (order_ == loNone) return;
    auto compare = [this](int a, int b) { return CompareValuesAt(a, b); };
    if (owner_) {
        IndexQuickSort(0, count_ - 1, compare,
                       [this](int a, int b) { owner_->SwapValueIndex(a, b); });
    } else {
        // A list of its own has only its values to move.
        IndexQuickSort(0, count_ - 1, compare, [this](int a, int b) {
            std::swap(values_[std::size_t(a)], values_[std::size_t(b)]);
        });
        modified_ = true;
    }
}

// ---- statistics -------------------------------------------------------------------------------

void TChartValueList::RecomputeStatistics() {
    count_ = std::min(count_, Capacity());
    if (count_ == 0) {
        highest_ = lowest_ = sum_ = sumOfMagnitudes_ = 0;
    } else {
        const double* data = values_.get();
        double high = data[0];
        double low = data[0];
        double sum = data[0];
        double magnitudes = std::fabs(data[0]);
        for (int i = 1; i < count_; ++i) {
            const double x = data[i];
            if (x < low)
                low = x;
            else if (x > high)
                high = x;
            sum += x;
            magnitudes += std::fabs(x);
        }
        highest_ = high;
        lowest_ = low;
        sum_ = sum;
        sumOfMagnitudes_ = magnitudes;
    }
    modified_ = false;
}

double TChartValueList::HighestValue() {
    if (modified_) RecomputeStatistics();
    return highest_;
}

double TChartValueList::LowestValue() {
    if (modified_) RecomputeStatistics();
    return lowest_;
}

double TChartValueList::SumOfValues() {
    if (modified_) RecomputeStatistics();
    return sum_;
}

double TChartValueList::SumOfMagnitudes() {
    if (modified_) RecomputeStatistics();
    return sumOfMagnitudes_;
}

void TChartValueList::LowerSumOfMagnitudes(double amount) {
    if (modified_) RecomputeStatistics();
    sumOfMagnitudes_ -= amount;
}
