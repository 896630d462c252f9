/*
 * Works out, as plain values, what a message box or file dialog is to show; no window is opened
 * here. A caller keeps the layout it got from MessageBoxLayout, since MessageBoxResult checks the
 * closing result against those same buttons. The open and save setups bring the extension to a
 * form without its first dot, because NamedFilter adds "*." itself.
 */
#include "app/host_dialogs.h"

namespace orv {

namespace {

constexpr int ResultOk = 1, ResultCancel = 2, ResultYes = 6, ResultNo = 7;

TMessageButton Ok() { return {QStringLiteral("OK"), ResultOk}; }
TMessageButton Cancel() { return {QStringLiteral("Cancel"), ResultCancel}; }
TMessageButton Yes() { return {QStringLiteral("Yes"), ResultYes}; }
TMessageButton No() { return {QStringLiteral("No"), ResultNo}; }

// Labels and patterns alternate between bars: "Basic Script" and "bsc" give "Basic Script Files
// (*.bsc)|*.bsc|All Files (*.*)|*.*".
String NamedFilter(const String& Name, const String& Ext) {
  return Name + QStringLiteral(" Files (*.") + Ext + QStringLiteral(")|*.") + Ext +
         QStringLiteral("|All Files (*.*)|*.*");
}

// Removes the first dot wherever it stands: ".tar.gz" becomes "tar.gz", but "tar.gz" becomes
// "targz".
String WithoutFirstDot(String Ext) {
  const qsizetype dot = Ext.indexOf(u'.');
  if (dot >= 0) Ext.remove(dot, 1);
  return Ext;
}

}  // namespace

// Buttons fill the slots from the right; a slot left alone keeps its empty caption.
TMessageBoxLayout MessageBoxLayout(int MessageType) {
  TMessageBoxLayout layout;
  switch (MessageType) {
    case 1:
      layout.Buttons[1] = Yes();
      layout.Buttons[2] = No();
      layout.Image = miQuestion;
      break;
    case 2:
      layout.Buttons[0] = Yes();
      layout.Buttons[1] = No();
      layout.Buttons[2] = Cancel();
      layout.Image = miQuestion;
      break;
    case 3:
      layout.Buttons[1] = Yes();
      layout.Buttons[2] = Cancel();
      layout.Image = miStop;
      break;
    case 4:
      layout.Buttons[1] = Ok();
      layout.Buttons[2] = Cancel();
      layout.Image = miStop;
      break;
    default:
      layout.Buttons[2] = Ok();
      layout.Image = miWarning;
      break;
  }
  return layout;
}

String BreakBeforeBackslashes(const String& Body) {
  String text = Body;
  text.replace(u'\\', QStringLiteral(" \\"));
  return text;
}

// A Yes No box closed with 2 still returns 2, though it shows no Cancel, so callers must expect
// that answer.
int MessageBoxResult(const TMessageBoxLayout& Layout, int Result) {
  for (const TMessageButton& button : Layout.Buttons)
    if (!button.Caption.isEmpty() && button.Result == Result) return Result;
  return ResultCancel;
}

TFileDialogSetup OpenDialogSetup(const String& Name, const String& Ext) {
  TFileDialogSetup setup;
  String ext = Ext.isEmpty() ? QStringLiteral("*") : Ext;
  if (Name.isEmpty()) {
    setup.Filter = QStringLiteral("All Files (*.*)|*.*");
  } else {
    ext = WithoutFirstDot(ext);
    setup.Filter = NamedFilter(Name, ext);
  }
  // "*" as a default extension would turn a typed "part" into "part.*", and ".nc" into
  // "part..nc".
  ext = WithoutFirstDot(ext);
  setup.DefaultExt = ext == QStringLiteral("*") ? String() : ext;
  return setup;
}

TFileDialogSetup OpenScriptDialogSetup(bool Basic) {
  TFileDialogSetup setup;
  const String pascal = NamedFilter(QStringLiteral("Pascal Script"), QStringLiteral("psc"));
  // Sections 0 to 1 are the Pascal label and pattern; leaving out the rest lets "All Files" appear
  // once, from the Basic filter at the end.
  setup.Filter = QStringLiteral("Script files (*.psc;*.bsc)|*.psc;*.bsc|") +
                 pascal.section(u'|', 0, 1) + u'|' +
                 NamedFilter(QStringLiteral("Basic Script"), QStringLiteral("bsc"));
  setup.DefaultExt = Basic ? QStringLiteral("bsc") : QStringLiteral("psc");
  return setup;
}

TFileDialogSetup SaveDialogSetup(const String& Name, const String& Ext) {
  TFileDialogSetup setup;
  String ext = WithoutFirstDot(Ext);
  // Tested after the dot is removed, so "." counts as no extension too.
  if (ext.isEmpty()) ext = QStringLiteral("*");
  setup.Filter = NamedFilter(Name, ext);
  setup.DefaultExt = ext == QStringLiteral("*") ? String() : ext;
  setup.Title = QStringLiteral("Save File");
  return setup;
}

}  // namespace orv
