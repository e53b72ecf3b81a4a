#pragma once
// The designer's clipboard of report objects. Copying puts plain text on the system clipboard:
// the marker "#PG3 clipboard#", the bytes LF CR, then one element per object
// (<Class Name="..." attributes/>) with positions relative to the selection. Pasting makes new
// objects of that text on the designer's current page.
//
// A pasted subreport gets a new page of its own (the page its element names prints for the
// subreport it was copied from, or is another report's); when the text was copied in this
// process, that page holds what the copied one held (so a cut subreport pasted back prints
// what it printed). On a dot-matrix page what is pasted takes the character grid. What the
// page cannot hold is left out (with what lies in a band left out) and named in one box.
//
// A picture's element carries its image as a template does (not an index into a picture cache,
// which another process, or this one after another copy, knows nothing of); a pasted picture
// joins the designer's cache for its undo.

#include <string>
#include <string_view>
#include <vector>

#include "designer/surface/design_lists.h"

class TpgwComponent;
class TpgwCustomDesigner;
class TpgwPictureCache;
class TpgwSubreport;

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
    struct TPasteRun;
    // Pastes the elements of body onto page (the designer's or a pasted subreport's); only
    // what lands on the designer's page is returned, listed and selected.
    TpgwObjectList pasteOnto(TpgwComponent* page, std::string_view body, TPasteRun& run);
    // A page of its own for a pasted subreport whose element named pageName: rebuilt from the
    // copied page when this process copied the text, empty otherwise.
    void givePage(TpgwSubreport& subreport, const std::string& pageName, TPasteRun& run);

    TpgwCustomDesigner* designer_;
    TpgwPictureCache* pictureCache_ = nullptr;
};

// Whether text is designer clipboard text (starts with the marker, no leading blanks).
bool IsDesignerClipboardText(std::string_view text);
