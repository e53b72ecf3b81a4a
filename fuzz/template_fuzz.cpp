// Templates (.pg3): the XML with its binary property data, every registered object kind; what
// loads is saved and loaded again, and saved again the same.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/report_modules.h"
#include "platform/core/stream.h"
#include "report/report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    lumetra_fuzz::ScratchFolder();
    lumetra_fuzz::StartReportModules();
    TMemoryStream saved;
    bool clean = false;
    try {
        TpgwReport report(nullptr);
        TMemoryStream in;
        in.WriteBuffer(data, static_cast<std::int64_t>(size));
        in.SetPosition(0);
        report.LoadFromStream(in);
        clean = report.Errors().Count() == 0;
        report.SaveToStream(saved);
    } catch (...) {
        return 0;
    }
    // XML holds no control character but tab, LF and CR, raw or referred to: a save writes none.
    const auto* bytes = static_cast<const unsigned char*>(saved.Memory());
    for (std::int64_t i = 0; i < saved.Size(); ++i)
        if (bytes[i] < 0x20 && bytes[i] != '\t' && bytes[i] != '\n' && bytes[i] != '\r') {
            std::fprintf(stderr, "saved template holds byte %d at %lld\n", bytes[i],
                         static_cast<long long>(i));
            std::abort();
        }
    // A template that loads without a complaint is saved into one that does too, and that one
    // saves as it was saved: a save keeps every value.
    std::string complaint;
    TMemoryStream resaved;
    try {
        TpgwReport again(nullptr);
        saved.SetPosition(0);
        again.LoadFromStream(saved);
        complaint = again.Errors().Text();
        again.SaveToStream(resaved);
    } catch (const std::exception& e) {
        complaint = e.what();
    }
    if (clean && !complaint.empty()) {
        std::fprintf(stderr, "saved template does not load again: %s\n", complaint.c_str());
        std::abort();
    }
    if (complaint.empty()) lumetra_fuzz::ExpectSameSave(saved, resaved, "template");
    return 0;
}
