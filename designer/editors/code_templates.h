#pragma once
// What the designer writes into a report's script for the user: the main block of a new script
// and event handlers with the parameter list of their event type, in each script language. The
// per-language templates and per-event parameter lists are resource texts, so other modules add
// parameter lists for their own event types the same way (the cross-tab does).
//
// The searches read the script through the language's lexer: words in strings and comments are
// not code, and "end" inside AppendLine is no "end".

#include <string>
#include <string_view>

class TStrings;

// The four language templates and the parameter lists of the report objects' event types;
// repeating it replaces the texts with the same ones.
void RegisterCodeTemplates();

// The value of key in the language's template ("proc", "begin", "end", "lastend", "openquote",
// "closequote"); empty for a language without a template or an absent key.
std::string GetTemplateValue(std::string_view language, std::string_view key);
// The handler parameter list of the event type in the language; empty when it has none.
std::string GetEventParams(std::string_view eventType, std::string_view language);

// Replaces list with the names of the script's procedures whose parameter list is the event
// type's (letter case and surrounding blanks aside).
void ListCompatibleProcedures(const TStrings& lines, std::string_view language,
                              std::string_view eventType, TStrings& list);
// The index (from 0) of the procedure's header line, or -1.
int FindProcedureLine(const TStrings& lines, std::string_view language, std::string_view name);
// The index (from 0) of the line new procedures go in front of, or -1 when there is none: the
// main block's opening line, or the last line in a language without a main block.
int FindMainBlockLine(const TStrings& lines, std::string_view language);
// Inserts an empty handler in front of the main block; the number (from 1) of its empty body
// line, or -1 with the lines unchanged when there is no place for it.
int InsertProcedure(TStrings& lines, std::string_view language, std::string_view eventType,
                    std::string_view name);
// The script of a new report: the empty main block, or no lines in a language without one. A
// language without a template leaves the lines alone.
void MakeDefaultScript(TStrings& lines, std::string_view language);
