#pragma once
// Private to platform/richedit: the state behind TRichDocument, shared by the editing side
// (rich_document.cpp) and the layout (rich_layout.cpp).
//
// The text lives in a QTextDocument: a paragraph is a block, so a document position is a
// QTextDocument position and a paragraph break counts one, as a CR does in Text(). A character
// format holds only the fields the text was given itself; the others come from the document's
// default format. Pictures and objects are one U+FFFC each whose format names an entry of the
// tables below.

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/richedit/rich_document.h"

namespace richdoc {

enum Property : int {
    kProtected = QTextFormat::UserProperty + 1,
    kLink,
    kCharset,
    kPitchAndFamily,
    kOffset,
    kAutoColor,     // an explicit "automatic colour" over a default that has one
    kAutoBackColor, // likewise for the background
    kPicture,       // index into Impl::pictures
    kObject,        // index into Impl::objects
    kNumbering,     // on a block format
    // A paragraph's sizes, in twips, on its block format. The toolkit's own margins, indent
    // and tabs there are the editor's pixels, derived from these (see ShowParaFormats).
    kStartIndent,
    kIndentOffset,
    kRightIndent,
    kSpaceBefore,
    kSpaceAfter,
    kTabStops, // QList<int>
    // The face name as the text gives it; the toolkit's families are the faces it resolves to.
    kFace,
    // The size in twips; the toolkit's is its pixel size at the editor's resolution.
    kSize,
};
inline constexpr int kObjectType = QTextFormat::UserObject + 1;

inline constexpr char16_t kObjectChar = 0xFFFC;
// Past a paragraph's own tab stops, one every half inch from the left edge.
inline constexpr int kDefaultTabTwips = 720;

QString ToQString(std::u16string_view text);
std::u16string FromQString(const QString& text);

// Writes the fields of `mask` into a Qt format; the others are left as they are.
void ApplyCharFormat(QTextCharFormat& into, const TRichCharFormat& format, std::uint32_t mask);
// The fields a Qt format holds over `base`; Mask = cfmAll.
TRichCharFormat EffectiveCharFormat(const QTextCharFormat& format, const TRichCharFormat& base);
// The fields both formats share, as a mask.
std::uint32_t SharedCharFields(const TRichCharFormat& a, const TRichCharFormat& b);
// The format without its picture or object identity, for text typed next to one.
QTextCharFormat TextOnly(const QTextCharFormat& format);

void ApplyParaFormat(QTextBlockFormat& into, const TRichParaFormat& format, std::uint32_t mask);
TRichParaFormat ParaFormatOf(const QTextBlockFormat& format); // Mask = pfmAll
std::uint32_t SharedParaFields(const TRichParaFormat& a, const TRichParaFormat& b);

// The resolution the editor shows the text at: the one the toolkit sizes point fonts for.
int ViewDpi();
int ViewPixels(int twips);
// The editor lays the text document out itself, in its pixels. The sizes ApplyParaFormat keeps
// in twips are written into the toolkit's margins, indent and tabs as the report's layout
// places them: negative indents and spaces count as none, and the space above a paragraph is
// its space before plus the previous paragraph's space after (the toolkit's layout takes only
// the larger of the two). Call after paragraphs changed; only blocks that differ are touched.
void ShowParaFormats(QTextDocument& doc);

// A paragraph's lines as the format-range call breaks and places them in a rectangle
// widthTwips wide at the reference device dpiX × dpiY; sizes in that device's pixels, from the
// rectangle's left edge and the paragraph's first line's top. An editor that shows these lines
// shows what prints.
struct PrintedLine {
    int from = 0, to = 0;     // units of the paragraph's text
    std::int64_t left = 0;    // where the text starts: the indent, past a bullet
    std::int64_t bullet = -1; // the bullet's left edge, or -1
    std::int64_t top = 0, height = 0;
};
struct PrintedParagraph {
    std::vector<PrintedLine> lines;
    std::int64_t rightEdge = 0; // where the lines end: the width less the right indent
    int spaceBefore = 0, spaceAfter = 0;
    // The stops a tab goes to, in order: the paragraph's own and, when its first line hangs
    // out, the other lines' indent; past them one every defaultTab from the left edge.
    std::vector<int> tabStops;
    int defaultTab = 0;
};
PrintedParagraph PrintedLines(const TRichDocument::Impl& d, const QTextBlock& block, int widthTwips,
                              int dpiX, int dpiY);

// URL ranges (start, end) in a paragraph's text, relative to its start.
std::vector<std::pair<int, int>> FindUrls(std::u16string_view text);

// The size a picture or an object takes in the text, in twips.
std::pair<int, int> ObjectTwips(const TRichDocument::Impl& d, int picture, int object);
// Draws a picture (picture >= 0) or an object into r: its picture, or a placeholder frame
// naming its class; `dpiY` sizes that name.
void DrawObject(TCanvas& canvas, const TRichDocument::Impl& d, int picture, int object,
                const TRect& r, int dpiY);

} // namespace richdoc

struct TRichDocument::Impl {
    std::unique_ptr<QTextDocument> doc;
    std::vector<TRichPicture> pictures;
    std::vector<TRichObject> objects;
    TRichCharFormat defaultFormat;
    int selStart = 0, selEnd = 0;
    // A format set at an empty selection waits there for the next text typed.
    std::optional<QTextCharFormat> pendingFormat;
    int undoLimit = 100;
    bool modified = false;
    bool autoUrlDetect = true;
    bool acceptObjects = true;

    // A stretch of the document as it was: its text with the formats as held (not as they
    // look), and the formats of the paragraphs it touches.
    struct Stretch {
        struct Piece {
            QString text;
            QTextCharFormat format;
            bool paragraphBreak = false;
        };
        std::vector<Piece> pieces;
        std::vector<QTextBlockFormat> blockFormats;
        std::vector<QTextCharFormat> blockCharFormats;
    };
    // One undo step: [start, start + newLength) now stands where `old` (oldLength long) was.
    // Only the changed stretch is kept, so a step costs what the change touched.
    struct Step {
        int start = 0, oldLength = 0, newLength = 0;
        Stretch old;
        int selStartBefore = 0, selEndBefore = 0, selStartAfter = 0, selEndAfter = 0;
    };
    std::deque<Step> undo, redo;
    // Told of the text document that is about to replace the current one, while the current
    // one still stands (an editor showing it moves over).
    std::function<void(QTextDocument*)> documentReplacing;

    int Length() const { return doc->characterCount() - 1; }
    // The format of the character at pos (a paragraph mark: its paragraph's character format).
    QTextCharFormat FormatAt(int pos) const;
    // The format new text takes at an empty selection at pos.
    QTextCharFormat InsertionFormat(int pos) const;
    TRichCharFormat Effective(const QTextCharFormat& f) const {
        return richdoc::EffectiveCharFormat(f, defaultFormat);
    }
};
