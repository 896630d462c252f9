#pragma once
// TConsoleDialogs: the dialog provider of the script runners. Every message box and common
// dialog answers from the runner's answer list (scriptrun's --input format, one answer a line)
// and shows its text where the console machine's messages go (standard output, or standard
// error for ncfilter), so that a form script runs unattended:
//
//  - A message box writes its text. With one button it returns that button; with several it
//    takes the next answer as the button pressed, by name (OK, Cancel, Yes, No, Abort, Retry,
//    Ignore, All, NoToAll, YesToAll, Help, Close; any case) or by its modal result number; an
//    unknown or missing answer presses the default button.
//  - An input query takes one answer per prompt; without one it is cancelled.
//  - A file, font or colour dialog takes the next answer as the file name, the font name or the
//    colour ($BBGGRR, a number or a colour name); an empty or missing answer cancels it. A
//    file name the dialog refuses (its script's OnFileOkClick ...) takes the next answer.
//  - Print and printer set-up dialogs are accepted by a non-empty answer other than "Cancel".
//  - Find and replace dialogs cannot be shown.

#include "platform/gui/dialogs.h"

namespace orv {

class TConsoleDialogs : public TDialogProvider {
public:
  TModalResult MessageDlg(const TMessageRequest& Request) override;
  bool InputQuery(TInputRequest& Request) override;
  bool SelectFile(TFileRequest& Request) override;
  bool SelectFont(TFontRequest& Request) override;
  bool SelectColor(TColor& Color, QStringList& CustomColors, TColorDialogOptions Options,
                   const std::function<void()>& Help) override;
  bool Print(TPrintRequest& Request) override;
  bool PrinterSetup() override;
  bool ShowFind(TFindDialog* Dialog) override;
  void CloseFind(TFindDialog* Dialog) override;
};

}  // namespace orv
