#include "platform/ui/toolkit_dialogs_p.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QObject>
#include <cmath>
#include <cstdlib>

#include "platform/core/numbers.h"
#include "platform/graphics/font_measurer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/message_reporter.h"

namespace {

// The dialog's own family name for a face: the installed family the toolkit matches it to.
QString ListedFamily(const std::string& face) {
    const QString family = QString::fromStdString(face);
    const QStringList families = QFontDatabase::families();
    for (const QString& f : families)
        if (f.compare(family, Qt::CaseInsensitive) == 0) return f;
    return QFontInfo(QFont(family)).family();
}

// The style of family that shows bold and italic as asked: the dialog finds its style by the
// name the toolkit makes of a weight, which is translated along with the toolkit ("Normal" in
// the program's language) and matches no listed style; it would then show the first one listed,
// often "Bold". Named here, the listed style is shown.
QString MatchingStyle(const QString& family, bool bold, bool italic) {
    const int wanted = bold ? QFont::Bold : QFont::Normal;
    QString best;
    int bestScore = 0;
    for (const QString& style : QFontDatabase::styles(family)) {
        // The database's own italic flag misses oblique cuts; the font made of the style has it.
        const bool slanted = QFontDatabase::font(family, style, 10).italic();
        int score = std::abs(QFontDatabase::weight(family, style) - wanted);
        if (slanted != italic) score += 10000;
        // Narrow and wide cuts share the weight of the plain one.
        for (const char* width : {"Condensed", "Narrow", "Expanded", "Extended", "Wide"})
            if (style.contains(QLatin1String(width), Qt::CaseInsensitive)) score += 1000;
        if (best.isEmpty() || score < bestScore) {
            best = style;
            bestScore = score;
        }
    }
    return best;
}

// Points as the dialog lists them, from the em height the font is drawn with.
int FontPoints(const TFontData& font, const std::string& face) {
    const int em = font.Height < 0 ? -font.Height : FontEmPixels(face, font.Style, font.Height);
    return std::max(1, MulDiv(em, 72, 96));
}

void Toggle(TFontStyles& styles, TFontStyle style, bool on) {
    if (on)
        styles.Include(style);
    else
        styles.Exclude(style);
}

} // namespace

bool RunFontDialog(TDialogRequest& r, const std::function<bool(QFontDialog&)>& run) {
    const TFontData original = r.Font;
    const std::string face = FontFaceName(original);
    const bool bold = original.Style.Contains(fsBold);
    const bool italic = original.Style.Contains(fsItalic);
    QFont shown(ListedFamily(face));
    shown.setPointSize(FontPoints(original, face));
    shown.setWeight(bold ? QFont::Bold : QFont::Normal);
    shown.setItalic(italic);
    shown.setStyleName(MatchingStyle(shown.family(), bold, italic));
    shown.setUnderline(original.Style.Contains(fsUnderline));
    shown.setStrikeOut(original.Style.Contains(fsStrikeOut));

    QFontDialog::FontDialogOptions options;
    if (r.FontOptions & (1u << fdFixedPitchOnly)) options |= QFontDialog::MonospacedFonts;
    if (r.FontOptions & ((1u << fdTrueTypeOnly) | (1u << fdScalableOnly)))
        options |= QFontDialog::ScalableFonts;
    QFontDialog dialog(shown, nullptr);
    dialog.setOptions(options);
    if (!r.Title.empty()) dialog.setWindowTitle(QString::fromStdString(r.Title));
    // What the dialog made of the font: an attribute that still reads so afterwards was left.
    const QFont before = dialog.currentFont();

    // Bold and italic as the user means them: the font's own until a style is picked. A face
    // picked in the list gets its style of that weight and slant, where the dialog would keep
    // the style's name or take the face's first style (an oblique one, a light one).
    struct {
        bool Bold, Italic, Picked = false;
        QString Family;
        int Weight;
        bool Slanted;
        bool Restyling = false;
    } intent{bold, italic, false, before.family(), before.weight(), before.italic()};
    QObject::connect(&dialog, &QFontDialog::currentFontChanged, &dialog, [&](const QFont& font) {
        if (intent.Restyling) return;
        if (font.family() != intent.Family) {
            intent.Family = font.family();
            QFont kept = font;
            kept.setStyleName(MatchingStyle(font.family(), intent.Bold, intent.Italic));
            intent.Restyling = true;
            dialog.setCurrentFont(kept);
            intent.Restyling = false;
        } else if (font.weight() != intent.Weight || font.italic() != intent.Slanted) {
            // Another style of the same face: the user's choice.
            intent.Bold = font.bold();
            intent.Italic = font.italic();
            intent.Picked = true;
        }
        const QFont now = dialog.currentFont();
        intent.Weight = now.weight();
        intent.Slanted = now.italic();
    });
    if (!run(dialog)) return false;
    const QFont chosen = dialog.selectedFont();

    TFontData& font = r.Font;
    if (chosen.family() != before.family()) {
        font.Name = chosen.family().toStdString();
        // The family chosen is the one shown: a fixed pitch asked for before no longer stands
        // in front of it.
        font.Pitch = kFontPitchDefault;
    }
    if (chosen.pointSizeF() != before.pointSizeF()) {
        const int points = static_cast<int>(std::lround(chosen.pointSizeF()));
        font.Height = -MulDiv(std::max(1, points), 96, 72);
    }
    // A face without the style asked for shows its nearest one; the font keeps what it asked.
    if (intent.Picked) {
        Toggle(font.Style, fsBold, intent.Bold);
        Toggle(font.Style, fsItalic, intent.Italic);
    }
    if (chosen.underline() != before.underline())
        Toggle(font.Style, fsUnderline, chosen.underline());
    if (chosen.strikeOut() != before.strikeOut())
        Toggle(font.Style, fsStrikeOut, chosen.strikeOut());
    return true;
}
