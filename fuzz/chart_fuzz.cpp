// The chart store: a whole chart from the component stream ("TPF0" first), or else the bytes of
// a line series' stored points ("Data"); then the chart is drawn.

#include <cstdint>
#include <cstring>

#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_series_line.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/component_stream.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/application.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    lumetra_fuzz::ScratchFolder();
    static const bool ready = [] {
        Application();
        InitializeChartLibrary();
        return true;
    }();
    (void)ready;
    try {
        TChart chart;
        if (size >= 4 && std::memcmp(data, "TPF0", 4) == 0) {
            TMemoryStream in;
            in.WriteBuffer(data, static_cast<std::int64_t>(size));
            in.SetPosition(0);
            ReadComponentFromStream(in, &chart);
        } else {
            auto* series = new TLineSeries(&chart);
            chart.AddSeries(series);
            TStreamValue points;
            points.Type = TValueType::vaBinary;
            points.Bytes.assign(data, data + size);
            TMemoryStream in;
            ValuesToObjectBinary({{"Data", points}}, in);
            in.SetPosition(0);
            TReader(in).ReadPropertiesToEnd(*series);
        }
        TRasterCanvas canvas(160, 120);
        chart.DrawOnCanvas(canvas, TRect{0, 0, 160, 120});
    } catch (...) {
    }
    return 0;
}
