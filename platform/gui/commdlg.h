#pragma once
// The system's common-dialog functions on their records (open and save file, colour, font,
// find and replace, print, page set-up), standing on the dialog provider.
//
// The records keep the 32-bit layout of the original system, byte for byte: scripts read and
// write them through record wrappers whose fields sit at those offsets. Every pointer member
// (text buffers, filters, hook procedures, template names, the custom-colour table, the
// logical-font record) is a 32-bit slot that is always 0 here, because no address ever crosses
// from a script. What that means for each function:
// - open and save: a chosen name has no buffer to go to, so confirming fails with
//   FNERR_BUFFERTOOSMALL rather than reporting success without the name;
// - find and replace: with no find-what buffer no dialog is made (FRERR_BUFFERLENGTHZERO for a
//   zero length, CDERR_INITIALIZATION otherwise), so no dialog outlives its record;
// - colour, font, print and page set-up answer in the record's own number fields;
// - a hook or template flag fails with CDERR_NOHOOK or CDERR_NOTEMPLATE.
// Each dialog belongs to the window the record's owner member names, as a dialog component
// executed for that window does (0: the window the user works in).
// The A and W forms behave alike: no text crosses in either.

#include "platform/rtl/geometry.h"

#include <cstdint>

namespace orv {

#pragma pack(push, 1)
struct TOpenFilenameW {
  uint32_t lStructSize;
  int32_t hWndOwner;
  uint32_t hInstance;
  uint32_t lpstrFilter;
  uint32_t lpstrCustomFilter;
  uint32_t nMaxCustFilter;
  uint32_t nFilterIndex;
  uint32_t lpstrFile;
  uint32_t nMaxFile;
  uint32_t lpstrFileTitle;
  uint32_t nMaxFileTitle;
  uint32_t lpstrInitialDir;
  uint32_t lpstrTitle;
  uint32_t Flags;
  uint16_t nFileOffset;
  uint16_t nFileExtension;
  uint32_t lpstrDefExt;
  int32_t lCustData;
  uint32_t lpfnHook;
  uint32_t lpTemplateName;
  uint32_t pvReserved;
  uint32_t dwReserved;
  uint32_t FlagsEx;
};

struct TChooseColorW {
  uint32_t lStructSize;
  int32_t hWndOwner;
  int32_t hInstance;
  uint32_t rgbResult;
  uint32_t lpCustColors;
  uint32_t Flags;
  int32_t lCustData;
  uint32_t lpfnHook;
  uint32_t lpTemplateName;
};

struct TFindReplaceW {
  uint32_t lStructSize;
  int32_t hWndOwner;
  uint32_t hInstance;
  uint32_t Flags;
  uint32_t lpstrFindWhat;
  uint32_t lpstrReplaceWith;
  uint16_t wFindWhatLen;
  uint16_t wReplaceWithLen;
  int32_t lCustData;
  uint32_t lpfnHook;
  uint32_t lpTemplateName;
};

struct TChooseFontW {
  uint32_t lStructSize;
  int32_t hWndOwner;
  int32_t hDC;
  uint32_t lpLogFont;
  int32_t iPointSize;
  uint32_t Flags;
  uint32_t rgbColors;
  int32_t lCustData;
  uint32_t lpfnHook;
  uint32_t lpTemplateName;
  uint32_t hInstance;
  uint32_t lpszStyle;
  uint16_t nFontType;
  uint16_t wReserved;
  int32_t nSizeMin;
  int32_t nSizeMax;
};

struct TPrintDlgW {
  uint32_t lStructSize;
  int32_t hWndOwner;
  uint32_t hDevMode;
  uint32_t hDevNames;
  int32_t hDC;
  uint32_t Flags;
  uint16_t nFromPage;
  uint16_t nToPage;
  uint16_t nMinPage;
  uint16_t nMaxPage;
  uint16_t nCopies;
  uint32_t hInstance;
  int32_t lCustData;
  uint32_t lpfnPrintHook;
  uint32_t lpfnSetupHook;
  uint32_t lpPrintTemplateName;
  uint32_t lpSetupTemplateName;
  uint32_t hPrintTemplate;
  uint32_t hSetupTemplate;
};

struct TPageSetupDlgW {
  uint32_t lStructSize;
  int32_t hwndOwner;
  uint32_t hDevMode;
  uint32_t hDevNames;
  uint32_t Flags;
  TPoint ptPaperSize;
  TRect rtMinMargin;
  TRect rtMargin;
  uint32_t hInstance;
  int32_t lCustData;
  uint32_t lpfnPageSetupHook;
  uint32_t lpfnPagePaintHook;
  uint32_t lpPageSetupTemplateName;
  uint32_t hPageSetupTemplate;
};
#pragma pack(pop)

// The ANSI forms: the same members; only their text pointers would point at other characters.
struct TOpenFilenameA : TOpenFilenameW {};
struct TChooseColorA : TChooseColorW {};
struct TFindReplaceA : TFindReplaceW {};
struct TChooseFontA : TChooseFontW {};
struct TPrintDlgA : TPrintDlgW {};
struct TPageSetupDlgA : TPageSetupDlgW {};
using TOpenFilename = TOpenFilenameW;
using TChooseColor = TChooseColorW;
using TFindReplace = TFindReplaceW;
using TChooseFont = TChooseFontW;
using TPrintDlg = TPrintDlgW;
using TPageSetupDlg = TPageSetupDlgW;

static_assert(sizeof(TOpenFilenameW) == 88 && sizeof(TChooseColorW) == 36 &&
              sizeof(TFindReplaceW) == 40 && sizeof(TChooseFontW) == 60 &&
              sizeof(TPrintDlgW) == 66 && sizeof(TPageSetupDlgW) == 84);

namespace comdlg {

inline constexpr uint32_t CDERR_STRUCTSIZE = 1, CDERR_INITIALIZATION = 2, CDERR_NOTEMPLATE = 3,
                          CDERR_NOHOOK = 11, PDERR_RETDEFFAILURE = 4099,
                          PDERR_INITFAILURE = 4102, CFERR_MAXLESSTHANMIN = 8194,
                          FNERR_INVALIDFILENAME = 12290, FNERR_BUFFERTOOSMALL = 12291,
                          FRERR_BUFFERLENGTHZERO = 16385;

// Each gives the system's result: non-zero when the user confirmed (FindText and ReplaceText:
// the dialog's window, never made here). Failures and cancels leave their code (0 for a
// cancel) for CommDlgExtendedError.
int32_t GetOpenFileNameW(TOpenFilenameW& OpenFile);
int32_t GetSaveFileNameW(TOpenFilenameW& OpenFile);
int32_t ChooseColorW(TChooseColorW& CC);
int32_t FindTextW(TFindReplaceW& FindReplace);
int32_t ReplaceTextW(TFindReplaceW& FindReplace);
int32_t ChooseFontW(TChooseFontW& ChooseFont);
int32_t PrintDlgW(TPrintDlgW& PrintDlg);
int32_t PageSetupDlgW(TPageSetupDlgW& PgSetupDialog);
// The file's title (its name without the folder) into Title, at most TitleSize characters with
// the terminating null: 0 when it fits, the size it needs when it does not, -1 for a name
// without a title (empty, or ending in a folder separator). Never writes beyond TitleSize.
int16_t GetFileTitleW(const char16_t* FileName, char16_t* Title, uint16_t TitleSize);
// The code of the last common-dialog failure (0: none, or the user cancelled).
uint32_t CommDlgExtendedError();

}  // namespace comdlg
}  // namespace orv
