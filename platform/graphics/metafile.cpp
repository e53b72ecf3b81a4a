#include "platform/graphics/metafile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <span>
#include <string>

#include "platform/core/object_handle.h"
#include "platform/core/text.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/region_p.h"

namespace {

// RegionClip: a clip operation with a region of several rectangles, or selecting / removing one.
enum class RecordKind : std::uint8_t {
    Polyline = 1,
    Polygon,
    Shape,
    Fill,
    Text,
    Image,
    Clip,
    RegionClip,
    ShapeClip, // a clip by a region made from one shape, kept as the shape
    Path       // figures stroked, filled or both
};

constexpr std::uint8_t kMagic[4] = {'L', 'M', 'F', '1'};
// The second form adds to each state the polygon fill mode and the brush pattern, and may hold
// region clips; it is written only when the drawing uses them.
constexpr std::uint8_t kMagic2[4] = {'L', 'M', 'F', '2'};
// The third adds to each state the background colour and the brush bitmap, and may hold shape
// clips, paths and xor / union clips.
constexpr std::uint8_t kMagic3[4] = {'L', 'M', 'F', '3'};
constexpr std::uint32_t kMaxCount = 1u << 26;
// Whatever the file claims, rasterising its frame may not need more memory than this; ToImage
// holds the canvas and the image it hands back, four bytes a pixel each.
constexpr std::uint64_t kMaxFrameBytes = std::uint64_t{1} << 30;
constexpr std::uint64_t kFrameBytesPerPixel = 8;
// Coordinates, lengths and font heights are held to this when read and when replayed, so the
// differences, insets and sums the canvases take of them stay within int.
constexpr int kMaxCoordinate = 1 << 27;

int clampCoordinate(long long v) {
    return static_cast<int>(std::clamp<long long>(v, -kMaxCoordinate, kMaxCoordinate));
}

// Rounds a scaled value as replay always has; at any scale the result stays in range.
long long roundScaled(double v) {
    constexpr double limit = 2.0 * kMaxCoordinate;
    if (!(v == v)) return std::llround(v);
    v = std::clamp(v, -limit, limit);
    // llround's halves away from zero without the library call, taken for every coordinate
    // replayed; within the limit the remainder is exact.
    auto whole = static_cast<long long>(v);
    const double rest = v - static_cast<double>(whole);
    if (rest >= 0.5)
        ++whole;
    else if (rest <= -0.5)
        --whole;
    return whole;
}

class MetafileWriter {
public:
    std::vector<std::uint8_t> out;
    void U8(std::uint8_t v) { out.push_back(v); }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(static_cast<std::uint32_t>(bits)), U32(static_cast<std::uint32_t>(bits >> 32));
    }
    void Rect(const TRect& r) { I32(r.Left), I32(r.Top), I32(r.Right), I32(r.Bottom); }
    void Str(const std::string& s) {
        U32(static_cast<std::uint32_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> d) : d_(d) {}
    void Need(std::size_t n) {
        if (n > d_.size() - pos_)
            throw EInvalidGraphic("Metafile is not valid: truncated at offset " +
                                  std::to_string(pos_));
    }
    std::uint8_t U8() {
        Need(1);
        return d_[pos_++];
    }
    std::uint32_t U32() {
        Need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(d_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    // A path coordinate: any finite double, held in range.
    double F64() {
        const std::uint64_t lo = U32();
        const std::uint64_t bits = lo | static_cast<std::uint64_t>(U32()) << 32;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v))
            throw EInvalidGraphic("Metafile is not valid: bad coordinate at offset " +
                                  std::to_string(pos_ - 8));
        return std::clamp<double>(v, -kMaxCoordinate, kMaxCoordinate);
    }
    int Coord() { return clampCoordinate(I32()); }
    TPoint Point() {
        const int x = Coord();
        return {x, Coord()};
    }
    TRect Rect() {
        TRect r;
        r.Left = Coord(), r.Top = Coord(), r.Right = Coord(), r.Bottom = Coord();
        return r;
    }
    // A count of items each at least itemSize bytes long must fit what remains.
    std::uint32_t Count(std::size_t itemSize) {
        const std::uint32_t n = U32();
        if (n > kMaxCount || static_cast<std::size_t>(n) * itemSize > d_.size() - pos_)
            throw EInvalidGraphic("Metafile is not valid: count " + std::to_string(n) +
                                  " at offset " + std::to_string(pos_ - 4));
        return n;
    }
    std::string Str() {
        const std::uint32_t n = Count(1);
        std::string s(reinterpret_cast<const char*>(d_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    std::size_t Pos() const { return pos_; }
    bool AtEnd() const { return pos_ == d_.size(); }

private:
    std::span<const std::uint8_t> d_;
    std::size_t pos_ = 0;
};

void writeImage(MetafileWriter& w, const TRasterImage& image) {
    w.I32(image.Width), w.I32(image.Height), w.U8(image.HasAlpha);
    for (std::uint32_t p : image.Pixels)
        w.U32(p);
}

void writePath(MetafileWriter& w, const TPath& path) {
    w.U32(static_cast<std::uint32_t>(path.Figures.size()));
    for (const auto& figure : path.Figures) {
        w.U32(static_cast<std::uint32_t>(figure.size()));
        for (const TPointF& p : figure)
            w.F64(p.X), w.F64(p.Y);
    }
}

// form: 1, 2 or 3, the signature's number.
void writeState(MetafileWriter& w, const TCanvasState& s, int form) {
    w.I32(s.Pen.Color), w.I32(s.Pen.Width), w.U8(s.Pen.Style), w.U8(s.Pen.Mode), w.U8(s.Pen.EndCap),
        w.U8(s.Pen.JoinStyle);
    w.U32(static_cast<std::uint32_t>(s.Pen.Dashes.size()));
    for (int d : s.Pen.Dashes)
        w.I32(d);
    w.I32(s.Brush.Color), w.U8(s.Brush.Style);
    w.Str(s.Font.Name), w.I32(s.Font.Height), w.U8(s.Font.Style.Bits()), w.U8(s.Font.Charset),
        w.I32(s.Font.Color), w.I32(s.Font.Orientation);
    w.U8(s.BackgroundMode);
    if (form < 2) return;
    w.U8(s.PolyFillMode), w.U8(s.Brush.Pattern ? 1 : 0);
    if (s.Brush.Pattern)
        for (TColor c : s.Brush.Pattern->Pixels)
            w.I32(c);
    if (form < 3) return;
    w.I32(s.BackgroundColor), w.U8(s.Brush.Bitmap ? 1 : 0);
    if (s.Brush.Bitmap) writeImage(w, *s.Brush.Bitmap);
}

template <typename E> E checkedEnum(Reader& r, int last, int first = 0) {
    const std::uint8_t v = r.U8();
    if (v < first || v > last)
        throw EInvalidGraphic("Metafile is not valid: bad value at offset " +
                              std::to_string(r.Pos() - 1));
    return static_cast<E>(v);
}

// total: the size of the whole data, which no image's pixels can exceed.
std::shared_ptr<TRasterImage> readImage(Reader& r, std::size_t total) {
    const int w = r.I32(), h = r.I32();
    if (w <= 0 || h <= 0 ||
        static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * 4 > total)
        throw EInvalidGraphic("Metafile is not valid: image of " + std::to_string(w) + " x " +
                              std::to_string(h));
    auto image = std::make_shared<TRasterImage>(w, h);
    image->HasAlpha = r.U8() != 0;
    r.Need(image->Pixels.size() * 4);
    for (auto& p : image->Pixels)
        p = r.U32();
    return image;
}

TPath readPath(Reader& r) {
    TPath path;
    const std::uint32_t figures = r.Count(4);
    for (std::uint32_t i = 0; i < figures; ++i) {
        const std::uint32_t n = r.Count(16);
        std::vector<TPointF> figure;
        figure.reserve(n);
        for (std::uint32_t k = 0; k < n; ++k) {
            const double x = r.F64();
            figure.push_back({x, r.F64()});
        }
        path.Figures.push_back(std::move(figure));
    }
    return path;
}

TCanvasState readState(Reader& r, int form, std::size_t total) {
    TCanvasState s;
    s.Pen.Color = r.I32(), s.Pen.Width = std::max(0, r.Coord());
    s.Pen.Style = checkedEnum<TPenStyle>(r, psAlternate);
    s.Pen.Mode = checkedEnum<TPenMode>(r, pmNotXor);
    s.Pen.EndCap = checkedEnum<TPenEndCap>(r, pecFlat);
    s.Pen.JoinStyle = checkedEnum<TPenJoinStyle>(r, pjsMiter);
    const std::uint32_t dashes = r.Count(4);
    for (std::uint32_t i = 0; i < dashes; ++i)
        s.Pen.Dashes.push_back(std::max(0, r.Coord()));
    s.Brush.Color = r.I32();
    s.Brush.Style = checkedEnum<TBrushStyle>(r, bsDiagCross);
    s.Font.Name = r.Str(), s.Font.Height = r.Coord();
    s.Font.Style = TFontStyles::FromBits(r.U8());
    s.Font.Charset = r.U8(), s.Font.Color = r.I32(), s.Font.Orientation = r.I32();
    // Only the angle matters: an absurd number of turns is dropped so drawing may negate it.
    if (s.Font.Orientation < -kMaxCoordinate || s.Font.Orientation > kMaxCoordinate)
        s.Font.Orientation %= 3600;
    s.BackgroundMode = checkedEnum<TBackgroundMode>(r, bmOpaque);
    if (form >= 2) {
        s.PolyFillMode = checkedEnum<std::uint8_t>(r, WINDING, ALTERNATE);
        if (checkedEnum<std::uint8_t>(r, 1) != 0) {
            auto pattern = std::make_shared<TBrushPattern>();
            for (TColor& c : pattern->Pixels)
                c = r.I32();
            s.Brush.Pattern = std::move(pattern);
        }
    }
    if (form >= 3) {
        s.BackgroundColor = r.I32();
        if (checkedEnum<std::uint8_t>(r, 1) != 0) s.Brush.Bitmap = readImage(r, total);
    }
    return s;
}

} // namespace

// A page holds tens of thousands of records, so a record owns nothing: what varies in length
// lies in the recording's pools and the rare heavy payloads in their own stores, and making,
// copying and freeing a record allocates nothing.
struct TRecording::Record {
    RecordKind kind{};
    TShapeKind shape{};
    TClipOp clip{};
    TPathDraw how{};
    bool hasRect = false;
    std::uint32_t state = 0;
    TRect rect;
    TPoint p3, p4; // shapes; text: its origin in p3
    // The span of the record's points, clip rectangles or characters and advances in the
    // pools; an image, path or region shape: its index in the store (count unused).
    std::uint32_t at = 0, count = 0;
    unsigned options = 0; // text
};

struct TRecording::Data {
    // The state table as stored: a new entry wherever a record's state differs from the one
    // before. A chart's marks switch among a few states thousands of times, so an entry refers
    // to one of the distinct states instead of holding a copy.
    std::vector<std::uint32_t> states;
    std::vector<TCanvasState> distinct;
    // The distinct states drawn with last, the latest first.
    std::array<std::uint32_t, 8> recent{};
    std::size_t recentCount = 0;
    std::vector<Record> records;
    std::vector<TPoint> points;
    std::vector<TRect> clipRects;
    std::u16string chars; // with one advance each
    std::vector<int> advances;
    std::vector<std::shared_ptr<const TRasterImage>> images;
    std::vector<TPath> paths;
    std::vector<std::shared_ptr<const TRegionShape>> regions;

    const TCanvasState& State(std::uint32_t index) const { return distinct[states.at(index)]; }

    std::uint32_t StateIndex(const TCanvasState& s) {
        if (states.empty() || !sameState(distinct[states.back()], s)) states.push_back(Distinct(s));
        return static_cast<std::uint32_t>(states.size() - 1);
    }

    // A state missed among the recent ones is kept again: a duplicate costs memory, not meaning.
    std::uint32_t Distinct(const TCanvasState& s) {
        std::size_t i = 0;
        while (i < recentCount && !sameState(distinct[recent[i]], s))
            ++i;
        std::uint32_t id;
        if (i < recentCount) {
            id = recent[i];
        } else {
            id = static_cast<std::uint32_t>(distinct.size());
            distinct.push_back(s);
            i = std::min(recentCount, recent.size() - 1);
            recentCount = std::min(recentCount + 1, recent.size());
        }
        std::copy_backward(recent.begin(), recent.begin() + i, recent.begin() + i + 1);
        recent[0] = id;
        return id;
    }

    // Neighbouring states mostly differ, when they do, in a colour, width or style: those are
    // compared before the font name, the dashes and the brush pictures.
    static bool sameState(const TCanvasState& a, const TCanvasState& b) {
        return a.Pen.Color == b.Pen.Color && a.Brush.Color == b.Brush.Color &&
               a.Pen.Width == b.Pen.Width && a.Pen.Style == b.Pen.Style &&
               a.Brush.Style == b.Brush.Style && a.Font.Color == b.Font.Color &&
               a.Font.Height == b.Font.Height && a.BackgroundMode == b.BackgroundMode && a == b;
    }

    template <typename T>
    static std::uint32_t Append(std::vector<T>& pool, std::span<const T> items) {
        const auto at = static_cast<std::uint32_t>(pool.size());
        pool.insert(pool.end(), items.begin(), items.end());
        return at;
    }
    std::span<const TPoint> Points(const Record& r) const {
        return {points.data() + r.at, r.count};
    }
    std::span<const TRect> ClipRects(const Record& r) const {
        return {clipRects.data() + r.at, r.count};
    }
    std::u16string_view Text(const Record& r) const { return {chars.data() + r.at, r.count}; }
    std::span<const int> Advances(const Record& r) const {
        return {advances.data() + r.at, r.count};
    }

    std::size_t CapacityBytes() const {
        return states.capacity() * sizeof(std::uint32_t) + records.capacity() * sizeof(Record) +
               points.capacity() * sizeof(TPoint) + clipRects.capacity() * sizeof(TRect) +
               chars.capacity() * sizeof(char16_t) + advances.capacity() * sizeof(int);
    }
    // Empties the pools and keeps their storage.
    void Clear() {
        states.clear(), distinct.clear(), recentCount = 0, records.clear(), points.clear();
        clipRects.clear(), chars.clear(), advances.clear(), images.clear(), paths.clear();
        regions.clear();
    }

    // A chart drawn page after page records tens of thousands of items each time; growing the
    // pools afresh for every drawing costs more than the recording (copies and page faults).
    // The storage of the last large recording freed is kept for the next recording canvas.
    static constexpr std::size_t kSpareMin = std::size_t{64} << 10;
    static constexpr std::size_t kSpareMax = std::size_t{64} << 20;
    struct SparePool {
        std::mutex lock;
        std::unique_ptr<Data> spare;
    };
    static SparePool& Spares() {
        static auto* pool = new SparePool; // never freed: recordings may outlive static objects
        return *pool;
    }
    static void Recycle(std::unique_ptr<Data> data) {
        const std::size_t bytes = data->CapacityBytes();
        if (bytes < kSpareMin || bytes > kSpareMax) return;
        data->Clear();
        SparePool& pool = Spares();
        const std::lock_guard<std::mutex> guard(pool.lock);
        if (!pool.spare || pool.spare->CapacityBytes() < bytes) pool.spare = std::move(data);
        // Otherwise the smaller storage is freed outside the lock, with data.
    }
    static std::unique_ptr<Data> TakeSpare() {
        SparePool& pool = Spares();
        const std::lock_guard<std::mutex> guard(pool.lock);
        return std::move(pool.spare);
    }
};

TRecording::TRecording(int width, int height, int dpiX, int dpiY)
    : width_(width), height_(height), dpiX_(dpiX), dpiY_(dpiY), d_(std::make_unique<Data>()) {}
TRecording::~TRecording() {
    if (d_) Data::Recycle(std::move(d_));
}
TRecording::TRecording(const TRecording& o)
    : width_(o.width_), height_(o.height_), dpiX_(o.dpiX_), dpiY_(o.dpiY_),
      d_(std::make_unique<Data>(*o.d_)) {}
TRecording& TRecording::operator=(const TRecording& o) {
    if (this != &o) {
        width_ = o.width_, height_ = o.height_, dpiX_ = o.dpiX_, dpiY_ = o.dpiY_;
        d_ = std::make_unique<Data>(*o.d_);
    }
    return *this;
}

TRecording::TRecording(TRecording&&) noexcept = default;
TRecording& TRecording::operator=(TRecording&& o) noexcept {
    if (this != &o) {
        width_ = o.width_, height_ = o.height_, dpiX_ = o.dpiX_, dpiY_ = o.dpiY_;
        if (d_) Data::Recycle(std::move(d_));
        d_ = std::move(o.d_);
    }
    return *this;
}

std::size_t TRecording::RecordCount() const {
    return d_->records.size();
}

void TRecording::Play(TCanvas& target, const TRect& dest) const {
    if (width_ <= 0 || height_ <= 0 || dest.IsEmpty()) return;
    const double sx = static_cast<double>(dest.Width()) / width_;
    const double sy = static_cast<double>(dest.Height()) / height_;
    const bool identity = sx == 1.0 && sy == 1.0;
    auto X = [&](int v) { return clampCoordinate(dest.Left + roundScaled(v * sx)); };
    auto Y = [&](int v) { return clampCoordinate(dest.Top + roundScaled(v * sy)); };
    auto length = [](double v) { return clampCoordinate(roundScaled(v)); };
    auto P = [&](TPoint p) { return TPoint{X(p.X), Y(p.Y)}; };
    auto R = [&](const TRect& r) { return TRect{X(r.Left), Y(r.Top), X(r.Right), Y(r.Bottom)}; };
    const double penScale = (sx + sy) / 2;
    auto scaled = [&](const TCanvasState& s) {
        if (identity) return s;
        TCanvasState t = s;
        if (t.Pen.Width > 1) t.Pen.Width = std::max(1, length(t.Pen.Width * penScale));
        for (int& d : t.Pen.Dashes)
            d = std::max(1, length(d * penScale));
        const double height = t.Font.Height;
        t.Font.Height = height < 0 ? -std::max(1, length(-height * sy)) : length(height * sy);
        return t;
    };

    // What the records may draw on: the target's clip, within dest when that is not the frame.
    const bool framed = !identity || dest.Left != 0 || dest.Top != 0;
    TRegion frame;
    bool limited = target.GetClipRegion(frame);
    if (framed) {
        frame = limited ? frame.Intersected(TRegion(dest)) : TRegion(dest);
        limited = true;
    }
    target.Clip(TClipOp::Save, TRegion());
    if (framed) target.Clip(TClipOp::Intersect, TRegion(dest));
    // Selecting, removing or adding to a clip does so within the frame, never beyond it.
    auto applyClip = [&](TClipOp op, const TRegion& region) {
        if (op == TClipOp::Reset)
            target.Clip(limited ? TClipOp::Replace : TClipOp::Reset, frame);
        else if (op == TClipOp::Replace || op == TClipOp::Xor || op == TClipOp::Unite)
            target.Clip(op, limited ? region.Intersected(frame) : region);
        else
            target.Clip(op, region);
    };
    auto scaledPath = [&](const TPath& path) {
        if (identity && dest.Left == 0 && dest.Top == 0) return path;
        TPath out = path;
        for (auto& figure : out.Figures)
            for (TPointF& p : figure)
                p = {dest.Left + p.X * sx, dest.Top + p.Y * sy};
        return out;
    };
    int depth = 0;
    // Neighbouring records mostly share their state: it is scaled once for the run of them.
    const TCanvasState none{};
    TCanvasState scaledState;
    std::size_t scaledIndex = SIZE_MAX;
    auto stateOf = [&](const Record& rec) -> const TCanvasState& {
        const std::uint32_t id = d_->states.at(rec.state);
        if (identity) return d_->distinct[id];
        if (scaledIndex != id) {
            scaledState = scaled(d_->distinct[id]);
            scaledIndex = id;
        }
        return scaledState;
    };
    // Reused from record to record.
    std::vector<TPoint> pts;
    std::vector<int> adv;
    for (const Record& rec : d_->records) {
        const TCanvasState& state = rec.kind == RecordKind::Image || rec.kind == RecordKind::Clip ||
                                            rec.kind == RecordKind::RegionClip ||
                                            rec.kind == RecordKind::ShapeClip
                                        ? none
                                        : stateOf(rec);
        switch (rec.kind) {
        case RecordKind::Polyline:
        case RecordKind::Polygon: {
            pts.clear();
            for (auto p : d_->Points(rec))
                pts.push_back(P(p));
            if (rec.kind == RecordKind::Polyline)
                target.DrawPolyline(state, pts);
            else
                target.DrawPolygon(state, pts);
            break;
        }
        case RecordKind::Shape: {
            TPoint p3 = rec.p3, p4 = rec.p4;
            if (rec.shape == TShapeKind::RoundRect)
                p3 = {length(p3.X * sx), length(p3.Y * sy)};
            else
                p3 = P(p3), p4 = P(p4);
            target.DrawShape(state, rec.shape, R(rec.rect), p3, p4);
            break;
        }
        case RecordKind::Fill:
            target.DrawFill(state, R(rec.rect));
            break;
        case RecordKind::Text: {
            // Whole-pixel positions are scaled cumulatively so the line keeps its length.
            const std::span<const int> advances = d_->Advances(rec);
            adv.resize(advances.size());
            long long cum = 0;
            int prev = 0;
            for (std::size_t i = 0; i < adv.size(); ++i) {
                cum += advances[i];
                const int pos = length(cum * sx);
                adv[i] = pos - prev;
                prev = pos;
            }
            const TRect rr = R(rec.rect);
            target.DrawText(state, X(rec.p3.X), Y(rec.p3.Y), rec.options,
                            rec.hasRect ? &rr : nullptr, d_->Text(rec), adv.data());
            break;
        }
        case RecordKind::Image:
            target.DrawRaster(R(rec.rect), d_->images[rec.at]);
            break;
        case RecordKind::Path:
            target.DrawPath(state, scaledPath(d_->paths[rec.at]), rec.how);
            break;
        case RecordKind::ShapeClip: {
            TRegionShape shape = *d_->regions[rec.at];
            shape.rect = R(shape.rect);
            shape.corner = {length(shape.corner.cx * sx), length(shape.corner.cy * sy)};
            if (shape.kind == TRegionShape::Kind::Polygon)
                for (auto& figure : shape.path.Figures)
                    for (TPointF& p : figure)
                        p = {static_cast<double>(X(static_cast<int>(p.X))),
                             static_cast<double>(Y(static_cast<int>(p.Y)))};
            else
                shape.path = scaledPath(shape.path);
            applyClip(rec.clip, shape.Build());
            break;
        }
        case RecordKind::Clip:
        case RecordKind::RegionClip: {
            if (rec.clip == TClipOp::Save) {
                ++depth;
            } else if (rec.clip == TClipOp::Restore) {
                if (depth == 0) break; // never pop past our own save
                --depth;
            }
            std::vector<TRect> rects;
            rects.reserve(rec.count);
            for (const TRect& r : d_->ClipRects(rec))
                rects.push_back(R(r));
            applyClip(rec.clip, TRegion::FromRects(rects));
            break;
        }
        }
    }
    for (; depth > 0; --depth)
        target.Clip(TClipOp::Restore, TRegion());
    target.Clip(TClipOp::Restore, TRegion());
}

std::vector<TTextRecord> TRecording::TextRecords() const {
    std::vector<TTextRecord> out;
    for (const Record& rec : d_->records) {
        if (rec.kind != RecordKind::Text) continue;
        TTextRecord t;
        t.Text = d_->Text(rec);
        t.X = rec.p3.X, t.Y = rec.p3.Y;
        const std::span<const int> advances = d_->Advances(rec);
        t.Advances.assign(advances.begin(), advances.end());
        t.Options = rec.options;
        t.HasRect = rec.hasRect;
        t.Rect = rec.rect;
        t.Font = d_->State(rec.state).Font;
        int width = 0;
        for (int a : advances)
            width += a;
        const int height = TFontMeasurer::ForFont(t.Font)->Metrics().Height;
        const double angle = t.Font.Orientation / 10.0 * 3.14159265358979323846 / 180.0;
        const double c = std::cos(angle), s = std::sin(angle);
        // Corners of the cell box rotated counter-clockwise about (X, Y), y pointing down.
        const double xs[4] = {0, width * c, width * c + height * s, height * s};
        const double ys[4] = {0, -width * s, -width * s + height * c, height * c};
        t.Bounds = {t.X + static_cast<int>(std::floor(*std::min_element(xs, xs + 4))),
                    t.Y + static_cast<int>(std::floor(*std::min_element(ys, ys + 4))),
                    t.X + static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))),
                    t.Y + static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)))};
        out.push_back(std::move(t));
    }
    return out;
}

namespace {

const char* const kPenStyleNames[] = {"psSolid",       "psDash",       "psDot",
                                      "psDashDot",     "psDashDotDot", "psClear",
                                      "psInsideFrame", "psUserStyle",  "psAlternate"};
const char* const kBrushStyleNames[] = {"bsSolid",    "bsClear",     "bsHorizontal",
                                        "bsVertical", "bsFDiagonal", "bsBDiagonal",
                                        "bsCross",    "bsDiagCross"};
const char* const kShapeNames[] = {"rectangle", "roundrect", "ellipse", "arc", "pie", "chord"};
const char* const kClipNames[] = {"save",    "restore", "intersect", "exclude",
                                  "replace", "reset",   "xor",       "unite"};

template <std::size_t N> const char* nameOf(const char* const (&names)[N], unsigned index) {
    return index < N ? names[index] : "?";
}

std::string describeRect(const TRect& r) {
    return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
           std::to_string(r.Right) + "," + std::to_string(r.Bottom) + ")";
}

std::string describePoint(TPoint p) {
    return std::to_string(p.X) + "," + std::to_string(p.Y);
}

std::string describePen(const TPenData& pen) {
    std::string out = " pen=" + ColorToString(pen.Color) + "/" + std::to_string(pen.Width) + "/" +
                      nameOf(kPenStyleNames, pen.Style);
    if (pen.Mode != pmCopy) out += "/mode" + std::to_string(pen.Mode);
    return out;
}

std::string describeBrush(const TBrushData& brush) {
    std::string out = " brush=";
    if (brush.Style == bsClear) return out + "bsClear";
    if (brush.Bitmap) return out + "bitmap";
    if (brush.Pattern) return out + "pattern";
    return out + ColorToString(brush.Color) + "/" + nameOf(kBrushStyleNames, brush.Style);
}

std::string describeFont(const TFontData& font) {
    std::string out =
        " font=" + font.Name + "/" + std::to_string(font.Height) + "/" + ColorToString(font.Color);
    if (font.Style.Contains(fsBold)) out += "/bold";
    if (font.Style.Contains(fsItalic)) out += "/italic";
    if (font.Style.Contains(fsUnderline)) out += "/underline";
    if (font.Style.Contains(fsStrikeOut)) out += "/strikeout";
    if (font.Orientation != 0) out += "/angle" + std::to_string(font.Orientation);
    return out;
}

} // namespace

std::vector<std::string> TRecording::Describe() const {
    std::vector<std::string> out;
    out.reserve(d_->records.size());
    for (const Record& rec : d_->records) {
        const bool hasState = rec.kind != RecordKind::Image && rec.kind != RecordKind::Clip &&
                              rec.kind != RecordKind::RegionClip &&
                              rec.kind != RecordKind::ShapeClip;
        const TCanvasState* state = hasState ? &d_->State(rec.state) : nullptr;
        std::string line;
        switch (rec.kind) {
        case RecordKind::Polyline:
        case RecordKind::Polygon:
            line = rec.kind == RecordKind::Polyline ? "polyline" : "polygon";
            for (TPoint p : d_->Points(rec))
                line += " " + describePoint(p);
            line += describePen(state->Pen);
            if (rec.kind == RecordKind::Polygon) line += describeBrush(state->Brush);
            break;
        case RecordKind::Shape:
            line = std::string(nameOf(kShapeNames, static_cast<unsigned>(rec.shape))) + " " +
                   describeRect(rec.rect);
            if (rec.shape != TShapeKind::Rectangle && rec.shape != TShapeKind::Ellipse)
                line += " " + describePoint(rec.p3) + " " + describePoint(rec.p4);
            line += describePen(state->Pen);
            if (rec.shape != TShapeKind::Arc) line += describeBrush(state->Brush);
            break;
        case RecordKind::Fill:
            line = "fill " + describeRect(rec.rect) + describeBrush(state->Brush);
            break;
        case RecordKind::Text:
            line = "text " + describePoint(rec.p3);
            if (rec.hasRect) line += " " + describeRect(rec.rect);
            if (rec.options & ETO_OPAQUE) line += " opaque";
            if (rec.options & ETO_CLIPPED) line += " clipped";
            line += " \"" + Utf16ToUtf8(std::u16string(d_->Text(rec))) + "\"" +
                    describeFont(state->Font);
            break;
        case RecordKind::Image: {
            const TRasterImage* image = d_->images[rec.at].get();
            line = "image " + describeRect(rec.rect) + " " +
                   std::to_string(image ? image->Width : 0) + "x" +
                   std::to_string(image ? image->Height : 0);
            break;
        }
        case RecordKind::Path: {
            const TPath& path = d_->paths[rec.at];
            line = std::string("path ") +
                   (rec.how == TPathDraw::Stroke ? "stroke"
                    : rec.how == TPathDraw::Fill ? "fill"
                                                 : "stroke+fill") +
                   " " + std::to_string(path.Figures.size()) + " figures " +
                   describeRect(path.Bounds()) + describePen(state->Pen) +
                   describeBrush(state->Brush);
            break;
        }
        case RecordKind::ShapeClip:
            line = std::string("clip ") + nameOf(kClipNames, static_cast<unsigned>(rec.clip)) +
                   " shape " +
                   describeRect(d_->regions[rec.at] ? d_->regions[rec.at]->rect : TRect{});
            break;
        case RecordKind::Clip:
        case RecordKind::RegionClip:
            line = std::string("clip ") + nameOf(kClipNames, static_cast<unsigned>(rec.clip));
            for (const TRect& r : d_->ClipRects(rec))
                line += " " + describeRect(r);
            break;
        }
        out.push_back(std::move(line));
    }
    return out;
}

bool TRecording::IsRecording(std::span<const std::uint8_t> data) {
    return data.size() >= 4 &&
           (std::memcmp(data.data(), kMagic, 4) == 0 || std::memcmp(data.data(), kMagic2, 4) == 0 ||
            std::memcmp(data.data(), kMagic3, 4) == 0);
}

std::vector<std::uint8_t> TRecording::Serialize() const {
    MetafileWriter w;
    // The oldest form that holds the drawing, so readers of the older forms keep reading it.
    int form = 1;
    for (const auto& s : d_->distinct) {
        if (s.BackgroundColor != clNone || s.Brush.Bitmap) form = 3;
        if (s.PolyFillMode != ALTERNATE || s.Brush.Pattern) form = std::max(form, 2);
    }
    for (const Record& rec : d_->records) {
        if (rec.kind == RecordKind::ShapeClip || rec.kind == RecordKind::Path ||
            rec.clip == TClipOp::Xor || rec.clip == TClipOp::Unite)
            form = 3;
        if (rec.kind == RecordKind::RegionClip) form = std::max(form, 2);
    }
    const std::uint8_t* magic = form == 3 ? kMagic3 : form == 2 ? kMagic2 : kMagic;
    w.out.insert(w.out.end(), magic, magic + 4);
    w.I32(width_), w.I32(height_), w.I32(dpiX_), w.I32(dpiY_);
    w.U32(static_cast<std::uint32_t>(d_->states.size()));
    for (std::uint32_t s : d_->states)
        writeState(w, d_->distinct[s], form);
    w.U32(static_cast<std::uint32_t>(d_->records.size()));
    for (const Record& rec : d_->records) {
        w.U8(static_cast<std::uint8_t>(rec.kind));
        switch (rec.kind) {
        case RecordKind::Polyline:
        case RecordKind::Polygon:
            w.U32(rec.state);
            w.U32(rec.count);
            for (auto p : d_->Points(rec))
                w.I32(p.X), w.I32(p.Y);
            break;
        case RecordKind::Shape:
            w.U32(rec.state), w.U8(static_cast<std::uint8_t>(rec.shape)), w.Rect(rec.rect);
            w.I32(rec.p3.X), w.I32(rec.p3.Y), w.I32(rec.p4.X), w.I32(rec.p4.Y);
            break;
        case RecordKind::Fill:
            w.U32(rec.state), w.Rect(rec.rect);
            break;
        case RecordKind::Text:
            w.U32(rec.state), w.I32(rec.p3.X), w.I32(rec.p3.Y), w.U32(rec.options),
                w.U8(rec.hasRect), w.Rect(rec.rect);
            w.U32(rec.count);
            for (char16_t c : d_->Text(rec))
                w.U8(static_cast<std::uint8_t>(c)), w.U8(static_cast<std::uint8_t>(c >> 8));
            for (int a : d_->Advances(rec))
                w.I32(a);
            break;
        case RecordKind::Image: {
            const TRasterImage& image = *d_->images[rec.at];
            w.Rect(rec.rect), w.I32(image.Width), w.I32(image.Height), w.U8(image.HasAlpha);
            for (std::uint32_t p : image.Pixels)
                w.U32(p);
            break;
        }
        case RecordKind::Clip:
            w.U8(static_cast<std::uint8_t>(rec.clip)),
                w.Rect(rec.count == 0 ? TRect{} : d_->clipRects[rec.at]);
            break;
        case RecordKind::RegionClip:
            w.U8(static_cast<std::uint8_t>(rec.clip)), w.U32(rec.count);
            for (const TRect& r : d_->ClipRects(rec))
                w.Rect(r);
            break;
        case RecordKind::ShapeClip: {
            const TRegionShape& region = *d_->regions[rec.at];
            w.U8(static_cast<std::uint8_t>(rec.clip)), w.U8(static_cast<std::uint8_t>(region.kind));
            w.Rect(region.rect), w.I32(region.corner.cx), w.I32(region.corner.cy);
            w.U8(static_cast<std::uint8_t>(region.fillMode));
            writePath(w, region.path);
            break;
        }
        case RecordKind::Path:
            w.U32(rec.state), w.U8(static_cast<std::uint8_t>(rec.how));
            writePath(w, d_->paths[rec.at]);
            break;
        }
    }
    return std::move(w.out);
}

TRecording TRecording::Deserialize(std::span<const std::uint8_t> data) {
    if (!IsRecording(data)) throw EInvalidGraphic("Metafile is not valid: unknown signature");
    const int form = std::memcmp(data.data(), kMagic3, 4) == 0   ? 3
                     : std::memcmp(data.data(), kMagic2, 4) == 0 ? 2
                                                                 : 1;
    Reader r(data.subspan(4));
    TRecording rec;
    rec.width_ = r.I32(), rec.height_ = r.I32(), rec.dpiX_ = r.I32(), rec.dpiY_ = r.I32();
    if (rec.width_ < 0 || rec.height_ < 0)
        throw EInvalidGraphic("Metafile is not valid: negative frame");
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(rec.width_) * static_cast<std::uint64_t>(rec.height_);
    if (pixels * kFrameBytesPerPixel > kMaxFrameBytes)
        throw EInvalidGraphic("Metafile is not valid: frame of " + std::to_string(rec.width_) +
                              " x " + std::to_string(rec.height_) + " is too large");
    const std::uint32_t states = r.Count(20);
    for (std::uint32_t i = 0; i < states; ++i) {
        rec.d_->distinct.push_back(readState(r, form, data.size()));
        rec.d_->states.push_back(i);
    }
    auto stateIndex = [&] {
        const std::uint32_t s = r.U32();
        if (s >= rec.d_->states.size())
            throw EInvalidGraphic("Metafile is not valid: state index " + std::to_string(s));
        return s;
    };
    const std::uint32_t count = r.Count(1);
    Data& d = *rec.d_;
    d.records.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Record x;
        x.kind = checkedEnum<RecordKind>(r,
                                         static_cast<int>(form == 3   ? RecordKind::Path
                                                          : form == 2 ? RecordKind::RegionClip
                                                                      : RecordKind::Clip),
                                         static_cast<int>(RecordKind::Polyline));
        switch (x.kind) {
        case RecordKind::Polyline:
        case RecordKind::Polygon: {
            x.state = stateIndex();
            x.count = r.Count(8);
            x.at = static_cast<std::uint32_t>(d.points.size());
            for (std::uint32_t k = 0; k < x.count; ++k)
                d.points.push_back(r.Point());
            break;
        }
        case RecordKind::Shape: {
            x.state = stateIndex();
            x.shape = checkedEnum<TShapeKind>(r, static_cast<int>(TShapeKind::Chord));
            x.rect = r.Rect();
            x.p3 = r.Point();
            x.p4 = r.Point();
            break;
        }
        case RecordKind::Fill:
            x.state = stateIndex(), x.rect = r.Rect();
            break;
        case RecordKind::Text: {
            x.state = stateIndex();
            x.p3 = r.Point(), x.options = r.U32();
            x.hasRect = r.U8() != 0, x.rect = r.Rect();
            const std::uint32_t n = r.Count(6);
            x.at = static_cast<std::uint32_t>(d.chars.size()), x.count = n;
            for (std::uint32_t k = 0; k < n; ++k) {
                const std::uint8_t lo = r.U8();
                d.chars.push_back(static_cast<char16_t>(lo | r.U8() << 8));
            }
            // The canvases sum the advances, so every cell's position is held in range.
            long long at = 0;
            for (std::uint32_t k = 0; k < n; ++k) {
                const long long advance =
                    std::clamp<long long>(r.I32(), -kMaxCoordinate - at, kMaxCoordinate - at);
                at += advance;
                d.advances.push_back(static_cast<int>(advance));
            }
            break;
        }
        case RecordKind::Image: {
            x.rect = r.Rect();
            x.at = static_cast<std::uint32_t>(d.images.size());
            d.images.push_back(readImage(r, data.size()));
            break;
        }
        case RecordKind::Clip:
            x.clip = checkedEnum<TClipOp>(r, static_cast<int>(TClipOp::Exclude));
            x.at = static_cast<std::uint32_t>(d.clipRects.size()), x.count = 1;
            d.clipRects.push_back(r.Rect());
            break;
        case RecordKind::RegionClip: {
            x.clip = checkedEnum<TClipOp>(
                r, static_cast<int>(form == 3 ? TClipOp::Unite : TClipOp::Reset));
            x.count = r.Count(16);
            x.at = static_cast<std::uint32_t>(d.clipRects.size());
            for (std::uint32_t k = 0; k < x.count; ++k)
                d.clipRects.push_back(r.Rect());
            break;
        }
        case RecordKind::ShapeClip: {
            x.clip = checkedEnum<TClipOp>(r, static_cast<int>(TClipOp::Unite),
                                          static_cast<int>(TClipOp::Intersect));
            auto shape = std::make_shared<TRegionShape>();
            shape->kind =
                checkedEnum<TRegionShape::Kind>(r, static_cast<int>(TRegionShape::Kind::Path),
                                                static_cast<int>(TRegionShape::Kind::RoundRect));
            shape->rect = r.Rect();
            shape->corner.cx = r.Coord(), shape->corner.cy = r.Coord();
            shape->fillMode = checkedEnum<std::uint8_t>(r, WINDING, ALTERNATE);
            shape->path = readPath(r);
            if (shape->kind == TRegionShape::Kind::Polygon && shape->path.Figures.size() != 1)
                throw EInvalidGraphic("Metafile is not valid: polygon clip of " +
                                      std::to_string(shape->path.Figures.size()) + " figures");
            x.at = static_cast<std::uint32_t>(d.regions.size());
            d.regions.push_back(std::move(shape));
            break;
        }
        case RecordKind::Path:
            x.state = stateIndex();
            x.how = checkedEnum<TPathDraw>(r, static_cast<int>(TPathDraw::StrokeAndFill),
                                           static_cast<int>(TPathDraw::Stroke));
            x.at = static_cast<std::uint32_t>(d.paths.size());
            d.paths.push_back(readPath(r));
            break;
        }
        d.records.push_back(x);
    }
    if (!r.AtEnd())
        throw EInvalidGraphic("Metafile is not valid: trailing bytes at offset " +
                              std::to_string(r.Pos() + 4));
    return rec;
}

TRecordingCanvas::TRecordingCanvas(int width, int height, int dpiX, int dpiY)
    : TCanvas(dpiX, dpiY), recording_(width, height, dpiX, dpiY) {
    if (std::unique_ptr<TRecording::Data> spare = TRecording::Data::TakeSpare())
        recording_.d_ = std::move(spare);
}
TRecordingCanvas::~TRecordingCanvas() = default;

TSize TRecordingCanvas::PhysicalSizeMm() const {
    return PixelsToMm(recording_.Width(), recording_.Height());
}

TRecording TRecordingCanvas::TakeRecording() {
    TRecording out = std::move(recording_);
    recording_ = TRecording(out.Width(), out.Height(), out.PixelsPerInchX(), out.PixelsPerInchY());
    return out;
}

void TRecordingCanvas::DrawPolyline(const TCanvasState& state, const std::vector<TPoint>& points) {
    TRecording::Data& d = *recording_.d_;
    TRecording::Record r;
    r.kind = RecordKind::Polyline;
    r.state = d.StateIndex(state);
    r.at = d.Append<TPoint>(d.points, points);
    r.count = static_cast<std::uint32_t>(points.size());
    d.records.push_back(r);
}

void TRecordingCanvas::DrawPolygon(const TCanvasState& state, const std::vector<TPoint>& points) {
    TRecording::Data& d = *recording_.d_;
    TRecording::Record r;
    r.kind = RecordKind::Polygon;
    r.state = d.StateIndex(state);
    r.at = d.Append<TPoint>(d.points, points);
    r.count = static_cast<std::uint32_t>(points.size());
    d.records.push_back(r);
}

void TRecordingCanvas::DrawShape(const TCanvasState& state, TShapeKind kind, const TRect& bounds,
                                 TPoint p3, TPoint p4) {
    TRecording::Data& d = *recording_.d_;
    TRecording::Record r;
    r.kind = RecordKind::Shape;
    r.state = d.StateIndex(state);
    r.shape = kind;
    r.rect = bounds;
    r.p3 = p3, r.p4 = p4;
    d.records.push_back(r);
}

void TRecordingCanvas::DrawFill(const TCanvasState& state, const TRect& rect) {
    TRecording::Data& d = *recording_.d_;
    TRecording::Record r;
    r.kind = RecordKind::Fill;
    r.state = d.StateIndex(state);
    r.rect = rect;
    d.records.push_back(r);
}

void TRecordingCanvas::DrawText(const TCanvasState& state, int x, int y, unsigned options,
                                const TRect* rect, std::u16string_view text, const int* advances) {
    TRecording::Data& d = *recording_.d_;
    TRecording::Record r;
    r.kind = RecordKind::Text;
    r.state = d.StateIndex(state);
    r.p3 = {x, y}, r.options = options;
    r.hasRect = rect != nullptr;
    if (rect) r.rect = *rect;
    r.at = static_cast<std::uint32_t>(d.chars.size());
    r.count = static_cast<std::uint32_t>(text.size());
    d.chars.append(text);
    d.advances.insert(d.advances.end(), advances, advances + text.size());
    d.records.push_back(r);
}

void TRecordingCanvas::DrawRaster(const TRect& rect, std::shared_ptr<const TRasterImage> image) {
    TRecording::Data& d = *recording_.d_;
    TRecording::Record r;
    r.kind = RecordKind::Image;
    r.rect = rect;
    r.at = static_cast<std::uint32_t>(d.images.size());
    d.images.push_back(std::move(image));
    d.records.push_back(r);
}

void TRecordingCanvas::DrawPath(const TCanvasState& state, const TPath& path, TPathDraw how) {
    TRecording::Data& d = *recording_.d_;
    TRecording::Record r;
    r.kind = RecordKind::Path;
    r.state = d.StateIndex(state);
    r.how = how;
    r.at = static_cast<std::uint32_t>(d.paths.size());
    d.paths.push_back(path);
    d.records.push_back(r);
}

void TRecordingCanvas::Clip(TClipOp op, const TRegion& region) {
    TRecording::Data& d = *recording_.d_;
    TRecording::Record r;
    r.clip = op;
    const bool combines = op != TClipOp::Save && op != TClipOp::Restore && op != TClipOp::Reset;
    // A region made from one shape keeps the shape, so the clip scales with the drawing.
    if (combines && region.Internals().shape) {
        r.kind = RecordKind::ShapeClip;
        r.at = static_cast<std::uint32_t>(d.regions.size());
        d.regions.push_back(region.Internals().shape);
        d.records.push_back(r);
        return;
    }
    const std::vector<TRect> rects = region.Rects();
    r.at = d.Append<TRect>(d.clipRects, rects);
    r.count = static_cast<std::uint32_t>(rects.size());
    // The first form's clip record holds one rectangle.
    const bool simple = (op == TClipOp::Intersect || op == TClipOp::Exclude ||
                         op == TClipOp::Save || op == TClipOp::Restore) &&
                        r.count <= 1;
    r.kind = simple ? RecordKind::Clip : RecordKind::RegionClip;
    d.records.push_back(r);
}

TMetafile::TMetafile() : recording_(std::make_shared<TRecording>()) {}
TMetafile::TMetafile(TRecording recording)
    : recording_(std::make_shared<TRecording>(std::move(recording))) {}
TMetafile::TMetafile(const TMetafile& other) = default;
TMetafile::~TMetafile() = default;

std::unique_ptr<TGraphic> TMetafile::Clone() const {
    return std::make_unique<TMetafile>(*this);
}
bool TMetafile::Empty() const {
    return recording_->Width() <= 0 || recording_->Height() <= 0;
}
int TMetafile::Width() const {
    return recording_->Width();
}
int TMetafile::Height() const {
    return recording_->Height();
}
void TMetafile::Draw(TCanvas& canvas, const TRect& r) const {
    recording_->Play(canvas, r);
}

TRasterImage TMetafile::ToImage() const {
    if (Empty()) return {};
    TRasterCanvas canvas(Width(), Height());
    recording_->Play(canvas);
    return canvas.ToImage();
}

void TMetafile::Assign(const TGraphic& source) {
    if (const auto* m = dynamic_cast<const TMetafile*>(&source)) {
        recording_ = m->recording_;
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

void TMetafile::SetSize(int width, int height) {
    if (width == Width() && height == Height()) return;
    auto resized = std::make_shared<TRecording>(*recording_);
    resized->SetSize(std::max(0, width), std::max(0, height));
    recording_ = std::move(resized);
    Changed();
}

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile)
    : TRecordingCanvas(metafile.Width(), metafile.Height()),
      metafile_(ObjectHandles::HandleOf<TObject>(&metafile)), sized_(!metafile.Empty()) {}

TMetafileCanvas::~TMetafileCanvas() {
    if (!ObjectHandles::IsValid(metafile_)) return;
    TRecording recording = TakeRecording();
    if (!sized_) recording.SetSize(std::max(0, extent_.Right), std::max(0, extent_.Bottom));
    try {
        auto* metafile = ObjectHandles::ResolveAs<TMetafile, TObject>(metafile_);
        metafile->Assign(TMetafile(std::move(recording)));
    } catch (...) {
        // A destructor cannot report; the metafile keeps its former picture.
    }
}

void TMetafileCanvas::Extend(const TRect& r) {
    extent_.Right = std::max({extent_.Right, r.Left, r.Right});
    extent_.Bottom = std::max({extent_.Bottom, r.Top, r.Bottom});
}

void TMetafileCanvas::DrawPolyline(const TCanvasState& state, const std::vector<TPoint>& points) {
    for (TPoint p : points)
        Extend({p.X, p.Y, p.X + state.Pen.Width, p.Y + state.Pen.Width});
    TRecordingCanvas::DrawPolyline(state, points);
}

void TMetafileCanvas::DrawPolygon(const TCanvasState& state, const std::vector<TPoint>& points) {
    for (TPoint p : points)
        Extend({p.X, p.Y, p.X + state.Pen.Width, p.Y + state.Pen.Width});
    TRecordingCanvas::DrawPolygon(state, points);
}

void TMetafileCanvas::DrawShape(const TCanvasState& state, TShapeKind kind, const TRect& bounds,
                                TPoint p3, TPoint p4) {
    Extend(bounds);
    TRecordingCanvas::DrawShape(state, kind, bounds, p3, p4);
}

void TMetafileCanvas::DrawFill(const TCanvasState& state, const TRect& r) {
    Extend(r);
    TRecordingCanvas::DrawFill(state, r);
}

void TMetafileCanvas::DrawPath(const TCanvasState& state, const TPath& path, TPathDraw how) {
    Extend(InflatedRect(path.Bounds(), state.Pen.Width, state.Pen.Width));
    TRecordingCanvas::DrawPath(state, path, how);
}

void TMetafileCanvas::DrawText(const TCanvasState& state, int x, int y, unsigned options,
                               const TRect* rect, std::u16string_view text, const int* advances) {
    const TSize size = TextExtentW(text);
    Extend({x, y, x + size.cx, y + size.cy});
    if (rect) Extend(*rect);
    TRecordingCanvas::DrawText(state, x, y, options, rect, text, advances);
}

void TMetafileCanvas::DrawRaster(const TRect& r, std::shared_ptr<const TRasterImage> image) {
    Extend(r);
    TRecordingCanvas::DrawRaster(r, std::move(image));
}

void TMetafile::LoadFromBytes(std::span<const std::uint8_t> data) {
    recording_ = std::make_shared<TRecording>(TRecording::Deserialize(data));
    Changed();
}

std::vector<std::uint8_t> TMetafile::SaveToBytes() const {
    return recording_->Serialize();
}
