#include "chart/canvas/vex_picture.h"

#include <cstring>

#include "platform/core/property_stream.h"
#include "platform/core/text.h"
#include "platform/graphics/bitmap.h"

TVexPicture::TVexPicture(TNotifyEvent onChange, TPersistent* owner)
    : onChange_(std::move(onChange)), owner_(owner) {
    TPicture::OnChange = [this](TPicture&) {
        filtered_.reset();
        notify();
    };
}

TVexPicture::~TVexPicture() {
    TPicture::OnChange = nullptr;
}

void TVexPicture::notify() {
    if (onChange_) onChange_(static_cast<TPersistent*>(this));
}

void TVexPicture::Assign(const TPersistent* source) {
    const auto* picture = dynamic_cast<const TVexPicture*>(source);
    if (!picture) return TPersistent::Assign(source);
    Assign(static_cast<const TPicture&>(*picture));
}

void TVexPicture::Assign(const TPicture& source) {
    if (&source == static_cast<const TPicture*>(this)) return;
    if (const auto* picture = dynamic_cast<const TVexPicture*>(&source))
        SetFilters(picture->filters_.get());
    TPicture::Assign(source);
}

void TVexPicture::adoptFilters(std::unique_ptr<TFilterItems> list) {
    filters_ = std::move(list);
    filters_->OnChange = [this](TObject*) {
        filtered_.reset();
        notify();
    };
}

TFilterItems* TVexPicture::Filters() {
    if (!filters_) adoptFilters(std::make_unique<TFilterItems>(this));
    return filters_.get();
}

void TVexPicture::SetFilters(const TFilterItems* value) {
    if (value == filters_.get()) return;
    if (!value) {
        if (!filters_) return;
        filters_.reset();
        filtered_.reset();
        notify();
        return;
    }
    Filters()->Assign(value);
}

TGraphic* TVexPicture::Filtered() {
    TGraphic* graphic = Graphic();
    if (!graphic || !HasFilters()) return graphic;
    filtered_ = std::make_unique<TBitmap>();
    if (!graphic->Empty()) filtered_->Assign(*graphic);
    filtered_->SetPixelFormat(pf24bit);
    filters_->ApplyToBitmap(*filtered_);
    return filtered_.get();
}

// ---- streaming --------------------------------------------------------------------------------

void TVexPicture::DefineProperties(TFiler& filer) {
    TPersistent::DefineProperties(filer);
    filer.DefineBinaryProperty(
        "Data", [this](TStream& s) { readData(s); }, [this](TStream& s) { writeData(s); },
        !Empty());
    filer.DefineProperty(
        "FilterItems", [this](TReader& r) { readFilterItems(r); },
        [this](TWriter& w) { writeFilterItems(w); }, HasFilters());
}

// The class library's picture data: the graphic's class name (1-byte length), its byte count
// (4 bytes, little-endian), then the file bytes.
void TVexPicture::writeData(TStream& stream) const {
    const TGraphic* graphic = Graphic();
    const std::string name = graphic->ClassName();
    const std::vector<std::uint8_t> bytes = graphic->SaveToBytes();
    const auto nameLength = static_cast<std::uint8_t>(name.size());
    stream.WriteBuffer(&nameLength, 1);
    stream.WriteBuffer(name.data(), nameLength);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    const std::uint8_t sizeBytes[4] = {
        static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
        static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
    stream.WriteBuffer(sizeBytes, 4);
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TVexPicture::readData(TStream& stream) {
    const std::vector<std::uint8_t> data = ReadStreamToEnd(stream);
    std::size_t start = 0;
    // The graphic is recognised by its content; the class name and the size before it are
    // skipped when they are there, so bare file bytes load too.
    if (!data.empty() && data[0] > 0 && 1u + data[0] <= data.size() && data[1] == 'T') {
        std::size_t pos = 1u + data[0];
        if (data.size() - pos >= 4) {
            const std::uint32_t size = data[pos] | (data[pos + 1] << 8) | (data[pos + 2] << 16) |
                                       (static_cast<std::uint32_t>(data[pos + 3]) << 24);
            if (size == data.size() - pos - 4) pos += 4;
        }
        start = pos;
    }
    if (start == data.size()) return Clear();
    LoadFromBytes(std::span<const std::uint8_t>(data).subspan(start));
}

namespace {
bool isIntegerTag(TValueType type) {
    return type == TValueType::vaInt8 || type == TValueType::vaInt16 ||
           type == TValueType::vaInt32 || type == TValueType::vaInt64;
}
} // namespace

void TVexPicture::writeFilterItems(TWriter& writer) {
    TFilterItems& filters = *Filters();
    writer.WriteValue(TValueType::vaCollection);
    filters.BeginUpdate();
    try {
        for (int i = 0; i < filters.Count(); ++i) {
            TVexFilter& filter = *filters.Items(i);
            writer.WriteListBegin();
            writer.WriteStr("ItemClass");
            writer.WriteString(filter.ClassName());
            // The writer prefixes names with the path of the property being written
            // ("Brush.Image."); a filter's properties are its own, so a fresh writer lays them
            // out and its bytes follow.
            TMemoryStream item;
            TWriter itemWriter(item);
            itemWriter.SetRoot(writer.Root());
            itemWriter.WriteProperties(filter);
            if (item.Size() > 0) writer.Stream().WriteBuffer(item.Memory(), item.Size());
            writer.WriteListEnd();
        }
    } catch (...) {
        filters.EndUpdate();
        throw;
    }
    filters.EndUpdate();
    writer.WriteListEnd();
}

void TVexPicture::readFilterItems(TReader& reader) {
    // Into a list of its own, so a list that cannot be read (a filter class this program does
    // not know) leaves the picture as it was.
    auto filters = std::make_unique<TFilterItems>(this);
    if (reader.ReadValue() != TValueType::vaCollection)
        throw EReadError("FilterItems: a filter list was expected");
    while (!reader.EndOfList()) {
        if (isIntegerTag(reader.NextValue())) reader.ReadInt64();
        reader.ReadListBegin();
        if (!SameText(reader.ReadStr(), "ItemClass"))
            throw EReadError("FilterItems: each filter must start with its ItemClass");
        const std::string className = reader.ReadString();
        const TClassInfo& cls = FindClass(className);
        if (!cls.InheritsFrom(TVexFilter::StaticClass()))
            throw EReadError("FilterItems: " + className + " is not a filter class");
        TVexFilter* filter = filters->AddFilter(cls);
        while (!reader.EndOfList())
            reader.ReadProperty(*filter);
        reader.ReadListEnd();
    }
    reader.ReadListEnd();
    adoptFilters(std::move(filters));
    filtered_.reset();
    notify();
}
