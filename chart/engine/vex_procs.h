#pragma once
// Small routines the chart engine shares: the default series palette, text fields and naming,
// the check-box glyph, the editor settings, the pictures of series classes, the dialog form
// hook and the chart hand cursor.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/numbers.h"
#include "platform/graphics/color.h"
#include "platform/ui/ui_types.h"

class TBitmap;
class TCanvas;
class TClassInfo;
class TComponent;
class TForm;

// The chart hand cursor's number in the screen's cursor list while the module runs.
inline constexpr TCursor crVexHand = 2020;
// The editor settings key, under the current user.
inline constexpr std::string_view kEditorSettingsKey = "\\SOFTWARE\\Quennel\\Vexplot Pro\\Editor";

std::string IntegerText(int n);

// The default palette's colour at index, counted round the palette (negative indexes too);
// clNone while the palette is empty (before start-up, after shut-down).
TColor DefaultSeriesColor(int index);
// The palette becomes colors[0 .. highIndex]; a highIndex of 0 or below restores the 20
// built-in colours.
void SetDefaultPalette(const TColor* colors, int highIndex);
int DefaultPaletteCount();

// The short date format for a span of more than a day, else the short time format.
std::string DefaultDateTimeFormat(double span);

// prefix + N for the first N from 1 that names no component of owner (prefix + "1" without one).
std::string UniqueComponentName(const TComponent* owner, std::string_view prefix);

// 0 for an empty text, else the separators in it + 1.
int CountFields(std::string_view text, std::string_view separator = ";");
// The index-th field from 1; empty for an empty text or an index below 1; the last field for an
// index past the last.
std::string FieldOf(std::string_view text, int index, std::string_view separator = ";");

// Every oldChar replaced by newChar, or removed when newChar is 0; the text itself when the two
// are the same character.
std::string ReplaceOrDropChar(std::string_view text, char oldChar, char newChar);

// The 13 x 13 check box (or radio button) glyph with its top-left corner at (x, y). The glyph
// has colours of its own; backColor is taken for the callers' convenience.
void DrawCheckBox(int x, int y, TCanvas& canvas, bool checked, TColor backColor, bool checkBox);

// A source of named bitmap resources. It fills bitmap and returns true when it holds a bitmap
// of that name (names match whatever their letter case), false otherwise; a damaged picture
// raises EInvalidGraphic or a stream error.
using TBitmapResourceModule = std::function<bool(std::string_view name, TBitmap& bitmap)>;
// Adds a module to those LoadClassBitmap visits, after the ones already there; returns the
// handle that removes it.
int AddBitmapResourceModule(TBitmapResourceModule module);
void RemoveBitmapResourceModule(int handle);
// Fills bitmap from the first module holding a bitmap named after the class, or else after its
// parent class. A module whose picture fails to load is passed over; bitmap is left as it is
// when none has either name.
void LoadClassBitmap(const TClassInfo& classInfo, TBitmap& bitmap);

// A routine that dialogs offer their forms to (position, flags); none is installed by default.
using TFormHook = std::function<void(TForm& form, int position, int flags)>;
void SetFormHook(TFormHook hook);
void CallFormHook(TForm& form);

// Values of the editor settings key: the default when the key, the value or the store is
// missing or holds another type.
bool ReadEditorBool(std::string_view name, bool defaultValue);
int ReadEditorInteger(std::string_view name, int defaultValue);
// Creates the key when needed; does nothing when it cannot be opened.
void WriteEditorBool(std::string_view name, bool value);
void WriteEditorInteger(std::string_view name, int value);

// Fills the default palette and places the hand cursor under crVexHand; runs once until
// finalised.
void InitializeChartUtilsModule();
// Clears the palette and removes the hand cursor.
void FinalizeChartUtilsModule();
