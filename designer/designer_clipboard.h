#pragma once
// The designer's clipboard of report objects. Copying puts plain text on the system clipboard:
// the marker "#PG3 clipboard#", the bytes LF CR, then one element per object
// (<Class Name="..." attributes/>) with positions relative to the selection. Pasting makes new
// objects of that text on the designer's current page.
//
// A pasted subreport gets a new page of its own (the page its element names prints for the
// subreport it was copied from, or is another report's), but for a cut one pasted back into
// its report, which takes its page again; on a dot-matrix page what is pasted takes the
// character grid.
//
// A picture's element carries its image as a template does (not an index into a picture cache,
// which another process, or this one after another copy, knows nothing of); a pasted picture
// joins the designer's cache for its undo.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "designer/surface/design_lists.h"

class TpgwComponent;
class TpgwCustomDesigner;
class TpgwPictureCache;

class TpgwClipboard {
public:
    explicit TpgwClipboard(TpgwCustomDesigner* designer);
    TpgwClipboard(const TpgwClipboard&) = delete;
    TpgwClipboard& operator=(const TpgwClipboard&) = delete;

    // The designer's cache, shared with its undo buffer (not owned): pasted pictures are added
    // to it so that the designer's snapshots can refer to them.
    TpgwPictureCache* PictureCache() const { return pictureCache_; }
    void SetPictureCache(TpgwPictureCache* cache) { pictureCache_ = cache; }

    // Puts the selection's text on the system clipboard.
    void CopySelection();
    // The text CopySelection puts there.
    std::string SelectionText();
    // Whether the system clipboard holds designer text; false on any error.
    bool CanPaste() const;
    // Pastes the system clipboard's text. Returns the objects made, in order (children of
    // pasted bands included).
    TpgwObjectList PasteObjects();
    // Pastes text as if it came from the clipboard. Stops at the first element that makes no
    // object that can stand on a page (malformed, unknown class, a report or a page): what came
    // before stays and is selected, and the stop is reported through the message reporter.
    TpgwObjectList PasteText(std::string_view text);

    static constexpr std::string_view kMarker = "#PG3 clipboard#";

private:
    TpgwCustomDesigner* designer_;
    TpgwPictureCache* pictureCache_ = nullptr;
    // The last text this clipboard made, and the pages its subreports printed then (by name
    // and identity): pasted back where no subreport prints that page any more (a cut), the
    // subreport takes it again.
    std::string copiedText_;
    std::vector<std::pair<std::string, const void*>> copiedPages_;
};

// Whether text is designer clipboard text (starts with the marker, no leading blanks).
bool IsDesignerClipboardText(std::string_view text);
