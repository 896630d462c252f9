#pragma once
// Rich text format in and out of a QTextDocument, for rich edits: Qt reads and writes HTML and
// Markdown but not RTF. What travels: fonts, sizes, colours, bold, italic, underline, strike-
// out, paragraph alignment and indents, tabs and Unicode text. Pictures, tables, styles and
// other destinations are skipped when read and never written.

#include <QByteArray>

class QTextDocument;

namespace orv {

// True when the data starts as an RTF document does ("{\rtf").
bool IsRtf(const QByteArray& Data);
QByteArray DocumentToRtf(const QTextDocument& Document);
// Replaces the document's content. Malformed input is read as far as it makes sense (an
// unbalanced brace ends the document); EReadError "Invalid RTF data" when it is not RTF or
// nests groups deeper than the reader allows.
void RtfToDocument(const QByteArray& Rtf, QTextDocument& Document);

}  // namespace orv
