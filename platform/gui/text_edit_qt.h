#pragma once
// For the Qt backends only: memos show their text in a QPlainTextEdit, rich edits in a
// QTextEdit. Both offer the same cursor, document and clipboard calls; WithTextEdit runs Do on
// whichever the widget is and tells whether it was one.

#include <QPlainTextEdit>
#include <QTextEdit>

namespace orv {

// The memo's text uses CR LF; the widget's uses LF.
inline QString ToWidgetText(const QString& Text) {
  QString t = Text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}
inline QString FromWidgetText(const QString& Text) {
  QString t = Text;
  t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return t;
}

template <class F>
bool WithTextEdit(QWidget* Widget, F&& Do) {
  if (auto* plain = qobject_cast<QPlainTextEdit*>(Widget)) {
    Do(plain);
    return true;
  }
  if (auto* rich = qobject_cast<QTextEdit*>(Widget)) {
    Do(rich);
    return true;
  }
  return false;
}

}  // namespace orv
