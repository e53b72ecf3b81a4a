#pragma once
// Turned memos on an overlay band (a watermark drawn across the page under or over the rows)
// share their place with the rows, which a table cell cannot: the table formats lay them
// beside their grid as pictures placed on their page.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class TpgwView;

struct TpgwPagePicture {
    // Zero-based page of the export run.
    int Page = 0;
    // Report units from the paper's top-left corner.
    double Left = 0, Top = 0, Width = 0, Height = 0;
    // A PNG drawn at twice the report's resolution; what the memo leaves white is transparent.
    std::vector<std::uint8_t> Png;
    int PixelWidth = 0, PixelHeight = 0;
    // Over the rows' text (the band prints on top), else under it.
    bool OnTop = false;
};

// A memo turned by any angle that lies on an overlay band.
bool IsTurnedOverlay(const TpgwView& view);

// The view drawn as its picture on page; false when it has no area or no overlay band.
bool DrawPagePicture(TpgwView& view, int page, TpgwPagePicture& picture);

// What a view draws from, to know views that draw alike: its kind, stored properties, band,
// place and size.
std::string AlikeDrawingKey(TpgwView& view);

// The pictures of a run: a watermark that draws alike on every page (the same kind, stored
// properties, place and size) is drawn and encoded once, not on each of a long report's pages.
class TpgwPagePictures {
public:
    // As DrawPagePicture; the number of the distinct picture drawn (alike views share it), -1
    // for none.
    int Draw(TpgwView& view, int page, TpgwPagePicture& picture);
    void Clear() { drawn_.clear(); }

private:
    std::unordered_map<std::string, std::pair<int, TpgwPagePicture>> drawn_;
};
