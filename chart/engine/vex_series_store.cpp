// What a series keeps in the component stream besides its published properties: its identifier
// and style bits, its data sources and custom axes by index, and its points as the "Data"
// block.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_series.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_sources.h"
#include "platform/core/exception.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "platform/core/text.h"

namespace {

// "Data" flags.
constexpr std::uint8_t kNotMandatoryStored = 1;
constexpr std::uint8_t kColorsStored = 2;
constexpr std::uint8_t kLabelsStored = 4;
constexpr std::uint8_t kPositionsStored = 8;

constexpr std::size_t kMarkPositionSize = 34;
constexpr std::size_t kMaxLabelBytes = 255;

// ---- little-endian bytes

void putInt32(std::string& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    out.append(bytes, 4);
}

void putDouble(std::string& out, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    out.append(bytes, 8);
}

void putPoint(std::string& out, TPoint p) {
    putInt32(out, p.X);
    putInt32(out, p.Y);
}

void putMarkPosition(std::string& out, const TSeriesMarkPosition& p) {
    putPoint(out, p.ArrowFrom);
    out.push_back(p.ArrowFix ? 1 : 0);
    putPoint(out, p.ArrowTo);
    out.push_back(p.Custom ? 1 : 0);
    putInt32(out, p.Height);
    putPoint(out, p.LeftTop);
    putInt32(out, p.Width);
}

// The label in the legacy code page, cut to what one length byte can count without splitting a
// character.
std::string storedLabel(const std::string& label) {
    std::string bytes = Utf8ToCodePageLossy(label);
    if (bytes.size() <= kMaxLabelBytes) return bytes;
    std::string cut;
    std::size_t i = 0;
    while (i < label.size()) {
        std::size_t next = i + 1;
        while (next < label.size() && (static_cast<unsigned char>(label[next]) & 0xC0) == 0x80)
            ++next;
        const std::string one = Utf8ToCodePageLossy(std::string_view(label).substr(i, next - i));
        if (cut.size() + one.size() > kMaxLabelBytes) break;
        cut += one;
        i = next;
    }
    return cut;
}

// Reads the "Data" bytes front to back; every read says whether the bytes were there.
class DataCursor {
public:
    explicit DataCursor(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    bool Has(std::size_t n) const { return bytes_.size() - at_ >= n; }
    std::uint8_t Byte() { return bytes_[at_++]; }
    std::int32_t Int32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(bytes_[at_++]) << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    double Double() {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<std::uint64_t>(bytes_[at_++]) << (8 * i);
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    TPoint Point() {
        const int x = Int32();
        return {x, Int32()};
    }
    std::string Bytes(std::size_t n) {
        std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), n);
        at_ += n;
        return s;
    }
    std::size_t Position() const { return at_; }
    void Seek(std::size_t at) { at_ = at; }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
};

// A stored mark lies on the chart: anything past this is damage, and left as it was it would
// overflow the box, its arrow and its 3-D shift.
constexpr int kMaxStoredMarkCoordinate = 1 << 24;

int storedMarkCoordinate(std::int32_t v) {
    return std::clamp(v, -kMaxStoredMarkCoordinate, kMaxStoredMarkCoordinate);
}

TPoint storedMarkPoint(DataCursor& in) {
    const TPoint p = in.Point();
    return {storedMarkCoordinate(p.X), storedMarkCoordinate(p.Y)};
}

TSeriesMarkPosition readMarkPosition(DataCursor& in) {
    TSeriesMarkPosition p;
    p.ArrowFrom = storedMarkPoint(in);
    p.ArrowFix = in.Byte() != 0;
    p.ArrowTo = storedMarkPoint(in);
    p.Custom = in.Byte() != 0;
    p.Height = storedMarkCoordinate(in.Int32());
    p.LeftTop = storedMarkPoint(in);
    p.Width = storedMarkCoordinate(in.Int32());
    return p;
}

std::string seriesNameForMessage(const TChartSeries& series) {
    if (!series.Name().empty()) return series.Name();
    if (TCustomAxisPanel* chart = series.ParentChart()) return chart->SeriesNameOrDefault(series);
    return series.ClassName();
}

} // namespace

// ---- TCustomChartSeries ---------------------------------------------------------------------

void TCustomChartSeries::DefineProperties(TFiler& filer) {
    TCustomChartElement::DefineProperties(filer);
    filer.DefineProperty(
        "Identifier", [this](TReader& r) { identifier_ = r.ReadString(); },
        [this](TWriter& w) { w.WriteString(identifier_); }, !identifier_.empty());
    filer.DefineProperty(
        "Style", [this](TReader& r) { SetStyleFlags(static_cast<std::uint8_t>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(styleFlags_ & 0x3F); }, styleFlags_ != 0);
}

// ---- TChartSeries -------------------------------------------------------------------------------

void TChartSeries::DefineProperties(TFiler& filer) {
    TCustomChartSeries::DefineProperties(filer);
    const auto axisIndex = [this](const TChartAxis* axis) {
        TCustomAxisPanel* chart = ParentChart();
        if (!axis || !chart) return -1;
        const TChartCustomAxes& axes = chart->CustomAxes();
        for (int i = 0; i < axes.Count(); ++i)
            if (axes.Items(i) == axis) return i;
        return -1;
    };
    // The first source is the published DataSource; the list goes only when there are more.
    filer.DefineProperty(
        "DataSources",
        [this](TReader& r) {
            pendingSourceNames_.clear();
            r.ReadListBegin();
            while (!r.EndOfList())
                pendingSourceNames_.push_back(r.ReadString());
            r.ReadListEnd();
            hasPendingSourceNames_ = true;
        },
        [this](TWriter& w) {
            w.WriteListBegin();
            for (int i = 0; i < dataSources_->Count(); ++i)
                w.WriteString(dataSources_->Items(i)->Name());
            w.WriteListEnd();
        },
        dataSources_->Count() > 1);
    const int horiz = axisIndex(customHorizAxis_);
    const int vert = axisIndex(customVertAxis_);
    filer.DefineProperty(
        "CustomHorizAxis", [this](TReader& r) { readCustomAxis(r, true); },
        [horiz](TWriter& w) { w.WriteInteger(horiz); }, horiz >= 0);
    filer.DefineProperty(
        "CustomVertAxis", [this](TReader& r) { readCustomAxis(r, false); },
        [vert](TWriter& w) { w.WriteInteger(vert); }, vert >= 0);
    filer.DefineBinaryProperty(
        "Data", [this](TStream& s) { ReadPoints(s); }, [this](TStream& s) { WritePoints(s); },
        manualData_);
}

void TChartSeries::readCustomAxis(TReader& reader, bool horizontal) {
    (horizontal ? pendingHorizAxis_ : pendingVertAxis_) = reader.ReadInteger();
    // The chart's custom axes are read before its series; a series read on its own finds them
    // once it has a chart.
    applyPendingAxes();
}

void TChartSeries::applyPendingAxes() {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return;
    const TChartCustomAxes& axes = chart->CustomAxes();
    const auto take = [&axes](int& index) -> TChartAxis* {
        TChartAxis* axis = index >= 0 && index < axes.Count() ? axes.Items(index) : nullptr;
        index = -1;
        return axis;
    };
    if (pendingHorizAxis_ >= 0)
        if (TChartAxis* axis = take(pendingHorizAxis_)) SetCustomHorizAxis(axis);
    if (pendingVertAxis_ >= 0)
        if (TChartAxis* axis = take(pendingVertAxis_)) SetCustomVertAxis(axis);
}

void TChartSeries::Loaded() {
    TCustomChartSeries::Loaded();
    if (hasPendingSourceNames_) {
        const std::vector<std::string> names = std::move(pendingSourceNames_);
        pendingSourceNames_.clear();
        hasPendingSourceNames_ = false;
        dataSources_->Clear();
        if (TComponent* owner = Owner())
            for (const std::string& name : names)
                if (TComponent* source = owner->FindComponent(name))
                    AttachDataSource(source, false);
    }
    applyPendingAxes();
    pendingHorizAxis_ = -1;
    pendingVertAxis_ = -1;
    RequestRefresh();
}

void TChartSeries::WritePoints(TStream& stream) {
    const int n = Count();
    const TChartValueList& notMandatory = NotMandatoryValueList();
    const TChartValueList& mandatory = MandatoryValueList();

    std::uint8_t flags = 0;
    if (storesPositions_ && n > 0) {
        const std::span<const double> values = notMandatory.Values();
        for (int i = 0; i < n; ++i)
            if (values[std::size_t(i)] != i) {
                flags |= kNotMandatoryStored;
                break;
            }
    }
    if (hasColorList_) {
        // With a colour for each point, one equal to the series' colour is no longer the
        // colour the point would take without it: it must be stored too.
        const TColor own = ColorEachPoint() ? clDefault : SeriesColor();
        for (int i = 0; i < n; ++i) {
            const TColor c = StoredPointColor(i);
            if (c != clDefault && c != own) {
                flags |= kColorsStored;
                break;
            }
        }
    }
    for (int i = 0; i < labels_->Count() && i < n; ++i)
        if (!labels_->LabelAt(i).empty()) {
            flags |= kLabelsStored;
            break;
        }
    TSeriesMarks* marks = marks_.get();
    if (marks && marks->Positions().HasCustomPositions()) flags |= kPositionsStored;

    const int listCount = valueLists_->Count();
    std::string out;
    out.reserve(5 + std::size_t(n) * (16 + 8 * std::size_t(listCount)));
    out.push_back(static_cast<char>(flags));
    putInt32(out, n);
    for (int i = 0; i < n; ++i) {
        if (flags & kNotMandatoryStored) putDouble(out, notMandatory.ValueAt(i));
        putDouble(out, mandatory.ValueAt(i));
        if (flags & kColorsStored) putInt32(out, static_cast<std::int32_t>(StoredPointColor(i)));
        if (flags & kLabelsStored) {
            const std::string label = storedLabel(labels_->LabelAt(i));
            out.push_back(static_cast<char>(label.size()));
            out += label;
        }
        for (int list = 2; list < listCount; ++list)
            putDouble(out, valueLists_->Items(list)->ValueAt(i));
        if (flags & kPositionsStored) putMarkPosition(out, marks->Positions().Ensure(i));
    }
    stream.WriteBuffer(out.data(), static_cast<std::int64_t>(out.size()));
}

void TChartSeries::ReadPoints(TStream& stream) {
    Clear();
    const std::int64_t size = stream.Size() - stream.Position();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size > 0 ? size : 0));
    if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    DataCursor in(bytes);

    const std::string name = seriesNameForMessage(*this);
    if (!in.Has(5))
        throw EReadError("Series " + name + ": the stored points lack their flags and count");
    const std::uint8_t flags = in.Byte();
    const std::int32_t n = in.Int32();
    const bool horizontal = !yMandatory_;
    const int listCount = valueLists_->Count();
    TSeriesMarks* marks = marks_.get();

    int read = 0;
    BeginUpdate();
    try {
        for (; read < n; ++read) {
            const std::size_t start = in.Position();
            const auto missing = [&in, start](std::size_t bytes) {
                if (in.Has(bytes)) return false;
                in.Seek(start);
                return true;
            };
            if (missing(((flags & kNotMandatoryStored) ? 16 : 8) +
                        ((flags & kColorsStored) ? 4 : 0) + ((flags & kLabelsStored) ? 1 : 0)))
                break;
            double a = (flags & kNotMandatoryStored) ? in.Double() : double(read);
            double b = in.Double();
            if (horizontal) std::swap(a, b);
            const TColor color = (flags & kColorsStored) ? TColor(in.Int32()) : clDefault;
            std::string label;
            if (flags & kLabelsStored) {
                const std::size_t length = in.Byte();
                if (missing(length)) break;
                label = CodePageToUtf8Lossy(in.Bytes(length));
            }
            if (missing(8 * std::size_t(listCount > 2 ? listCount - 2 : 0) +
                        ((flags & kPositionsStored) ? kMarkPositionSize : 0)))
                break;
            for (int list = 2; list < listCount; ++list)
                valueLists_->Items(list)->SetPendingValue(in.Double());
            AddXY(a, b, label, color);
            if (flags & kPositionsStored) {
                const TSeriesMarkPosition position = readMarkPosition(in);
                if (marks) {
                    TSeriesMarksPositions& positions = marks->Positions();
                    positions.Ensure(positions.Count()) = position;
                }
            }
        }
    } catch (...) {
        EndUpdate();
        manualData_ = true;
        throw;
    }
    EndUpdate();
    manualData_ = true;
    if (n < 0)
        throw EReadError("Series " + name + ": the stored point count is negative (" +
                         std::to_string(n) + ")");
    if (read < n)
        throw EReadError("Series " + name + ": the stored points end after " +
                         std::to_string(read) + " of " + std::to_string(n) + " points");
}
