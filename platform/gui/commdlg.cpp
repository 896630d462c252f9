/*
 * Turns calls on C-style dialog records into calls on the dialog provider, and writes the user's
 * answer back into the same record. The dialog functions first pass their record through Refused,
 * which clears LastError and rejects what cannot be served. Those that go on to a dialog copy the
 * record's flags and numbers into a request or dialog object and run it for the owner window.
 * Colour, font, print and page set-up write back only after a confirmed result, so a cancel leaves
 * the record as it was. LastError is the shared state: a result of 0 is explained only by
 * CommDlgExtendedError, read before the next call resets it.
 */
#include "platform/gui/commdlg.h"

#include "platform/gui/dialogs.h"
#include "platform/gui/dialogs_task.h"
#include "platform/gui/graphics.h"

#include <algorithm>
#include <utility>

namespace orv::comdlg {

namespace {

// One code shared by all the functions here. Each call clears it at its start, so a cancel, which
// sets nothing, reads as 0.
uint32_t LastError = 0;

// Flags of the records.
constexpr uint32_t OFN_EX_NOPLACESBAR = 1;
// OFN_READONLY has the same value as OFN_EX_NOPLACESBAR without a clash, because the first is
// tested in Flags and the second in FlagsEx.
constexpr uint32_t OFN_READONLY = 1, OFN_ENABLEHOOK = 32, OFN_ENABLETEMPLATE = 64,
                   OFN_ENABLETEMPLATEHANDLE = 128;
// The open-file flags that are options of the file dialogs, each at its bit.
constexpr std::pair<uint32_t, TOpenOption> OpenFileOptions[] = {
    {0x1, ofReadOnly},           {0x2, ofOverwritePrompt},      {0x4, ofHideReadOnly},
    {0x8, ofNoChangeDir},        {0x10, ofShowHelp},            {0x100, ofNoValidate},
    {0x200, ofAllowMultiSelect}, {0x400, ofExtensionDifferent}, {0x800, ofPathMustExist},
    {0x1000, ofFileMustExist},   {0x2000, ofCreatePrompt},      {0x4000, ofShareAware},
    {0x8000, ofNoReadOnlyReturn}, {0x10000, ofNoTestFileCreate}, {0x20000, ofNoNetworkButton},
    {0x40000, ofNoLongNames},    {0x100000, ofNoDereferenceLinks},
    {0x400000, ofEnableIncludeNotify}, {0x800000, ofEnableSizing},
    {0x2000000, ofDontAddToRecent}, {0x10000000, ofForceShowHidden}};
constexpr uint32_t CC_RGBINIT = 1, CC_ENABLEHOOK = 16, CC_ENABLETEMPLATE = 32,
                   CC_ENABLETEMPLATEHANDLE = 64;
// CF_EFFECTS and CF_LIMITSIZE are also rows of FontOptions (0x100 and 0x2000). The same bit
// therefore turns on a dialog option and decides whether the record's colour or size limits are
// honoured.
constexpr uint32_t CF_ENABLEHOOK = 8, CF_ENABLETEMPLATE = 16, CF_ENABLETEMPLATEHANDLE = 32,
                   CF_EFFECTS = 256, CF_LIMITSIZE = 8192;
constexpr uint16_t BOLD_FONTTYPE = 256, ITALIC_FONTTYPE = 512, REGULAR_FONTTYPE = 1024,
                   SCREEN_FONTTYPE = 8192;
// There is no bit for "all pages": it is the case where neither PD_SELECTION nor PD_PAGENUMS is
// set.
constexpr uint32_t PD_SELECTION = 1, PD_PAGENUMS = 2, PD_COLLATE = 16, PD_PRINTTOFILE = 32,
                   PD_PRINTSETUP = 64, PD_RETURNDEFAULT = 1024, PD_ENABLEPRINTHOOK = 4096,
                   PD_ENABLESETUPHOOK = 8192, PD_ENABLEPRINTTEMPLATE = 16384,
                   PD_ENABLESETUPTEMPLATE = 32768, PD_ENABLEPRINTTEMPLATEHANDLE = 65536,
                   PD_ENABLESETUPTEMPLATEHANDLE = 131072, PD_NOSELECTION = 4,
                   PD_NOPAGENUMS = 8;
constexpr uint32_t PSD_MINMARGINS = 1, PSD_MARGINS = 2, PSD_INTHOUSANDTHSOFINCHES = 4,
                   PSD_INHUNDREDTHSOFMILLIMETERS = 8, PSD_RETURNDEFAULT = 1024,
                   PSD_ENABLEPAGESETUPHOOK = 8192, PSD_ENABLEPAGESETUPTEMPLATE = 32768,
                   PSD_ENABLEPAGESETUPTEMPLATEHANDLE = 131072, PSD_ENABLEPAGEPAINTHOOK = 262144;
constexpr uint32_t FR_ENABLEHOOK = 256, FR_ENABLETEMPLATE = 512,
                   FR_ENABLETEMPLATEHANDLE = 8192;

// The options of the dialog whose bits a record's flags hold.
template <class E, size_t N>
TSet<E> FlagOptions(uint32_t AFlags, const std::pair<uint32_t, E> (&ATable)[N]) {
  // Bits without a row in the table are ignored, so hook or initialisation flags may stay in
  // AFlags. With ColorOptions, 0x102 gives cdFullOpen and cdAnyColor.
  TSet<E> options;
  for (const auto& [bit, option] : ATable)
    if (AFlags & bit) options.Include(option);
  return options;
}

constexpr std::pair<uint32_t, TColorDialogOption> ColorOptions[] = {
    {0x2, cdFullOpen}, {0x4, cdPreventFullOpen}, {0x8, cdShowHelp}, {0x80, cdSolidColor},
    {0x100, cdAnyColor}};
constexpr std::pair<uint32_t, TFontDialogOption> FontOptions[] = {
    {0x4, fdShowHelp},         {0x100, fdEffects},         {0x200, fdApplyButton},
    {0x400, fdAnsiOnly},       {0x800, fdNoVectorFonts},   {0x1000, fdNoSimulations},
    {0x2000, fdLimitSize},     {0x4000, fdFixedPitchOnly}, {0x8000, fdWysiwyg},
    {0x10000, fdForceFontExist}, {0x20000, fdScalableOnly}, {0x40000, fdTrueTypeOnly},
    {0x80000, fdNoFaceSel},    {0x100000, fdNoStyleSel},   {0x200000, fdNoSizeSel}};
// PD_NOWARNING and PD_HIDEPRINTTOFILE switch an option off when set, the reverse of a table row,
// so PrintDlgW tests these flags one by one.
constexpr uint32_t PD_NOWARNING = 0x80, PD_SHOWHELP = 0x800, PD_DISABLEPRINTTOFILE = 0x80000,
                   PD_HIDEPRINTTOFILE = 0x100000;
// Also an inverted flag: it removes psoWarning, so it cannot be a row of PageSetupOptions.
constexpr uint32_t PSD_NOWARNING = 0x80;
constexpr std::pair<uint32_t, TPageSetupDialogOption> PageSetupOptions[] = {
    {0x10, psoDisableMargins},    {0x20, psoDisablePrinter},   {0x100, psoDisableOrientation},
    {0x200, psoDisablePaper},     {0x800, psoShowHelp},        {0x80000, psoDisablePagePainting},
    {0x200000, psoNoNetworkButton}};

// Gives back 0, the failure result of the dialog functions, so that a caller can record the code
// and leave in one statement.
int32_t Fail(uint32_t ACode) {
  LastError = ACode;
  return 0;
}

// What every record is checked for before a dialog shows: its size, and hooks or templates,
// which nothing here can supply.
bool Refused(uint32_t AStructSize, uint32_t AExpected, uint32_t AFlags, uint32_t AHookFlags,
             uint32_t ATemplateFlags) {
  // Clearing comes first so that a code from an earlier call cannot be taken for the reason of
  // this one.
  LastError = 0;
  // The size is tested first, since a record of another size may not have its fields where this
  // layout expects them. Only the first fault is reported: a record with both a hook and a
  // template flag gives CDERR_NOHOOK.
  if (AStructSize != AExpected) LastError = CDERR_STRUCTSIZE;
  else if (AFlags & AHookFlags) LastError = CDERR_NOHOOK;
  else if (AFlags & ATemplateFlags) LastError = CDERR_NOTEMPLATE;
  return LastError != 0;
}

// Each path returns 0 and the record is never written. Only LastError separates a cancel (0) from
// a confirmed choice.
int32_t SelectFile(TOpenFilenameW& AOpenFile, bool ASave) {
  if (Refused(AOpenFile.lStructSize, sizeof(TOpenFilenameW), AOpenFile.Flags, OFN_ENABLEHOOK,
              OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE))
    return 0;
  TFileRequest request;
  request.Save = ASave;
  // Filters count from 1 here, so an index of 0 is raised to 1, while 3 stays 3.
  request.FilterIndex = int(std::max<uint32_t>(AOpenFile.nFilterIndex, 1));
  const uint32_t flags = AOpenFile.Flags;
  // Adds to whatever options a new request starts with, where FlagOptions would build a set from
  // nothing.
  for (const auto& [bit, option] : OpenFileOptions)
    if (flags & bit) request.Options.Include(option);
  request.ReadOnly = flags & OFN_READONLY;
  request.HidePinnedPlaces = AOpenFile.FlagsEx & OFN_EX_NOPLACESBAR;
  request.Owner = AOpenFile.hWndOwner;
  if (!WithDialogOwner(AOpenFile.hWndOwner, [&] { return DialogProvider()->SelectFile(request); }))
    return 0;
  // The name was chosen, but the record has no file buffer to carry it back.
  return Fail(FNERR_BUFFERTOOSMALL);
}

// Works through LastError, as the result is true on every path. The general check runs first, so a
// record with a wrong size or a hook flag keeps that code instead of one about the buffer length.
bool FindRefused(const TFindReplaceW& AFindReplace) {
  if (Refused(AFindReplace.lStructSize, sizeof(TFindReplaceW), AFindReplace.Flags,
              FR_ENABLEHOOK, FR_ENABLETEMPLATE | FR_ENABLETEMPLATEHANDLE))
    return true;
  // No find-what buffer can reach this side, and a modeless dialog would outlive the record.
  Fail(AFindReplace.wFindWhatLen == 0 ? FRERR_BUFFERLENGTHZERO : CDERR_INITIALIZATION);
  return true;
}

}  // namespace

int32_t GetOpenFileNameW(TOpenFilenameW& OpenFile) { return SelectFile(OpenFile, false); }
int32_t GetSaveFileNameW(TOpenFilenameW& OpenFile) { return SelectFile(OpenFile, true); }

int32_t ChooseColorW(TChooseColorW& CC) {
  if (Refused(CC.lStructSize, sizeof(TChooseColorW), CC.Flags, CC_ENABLEHOOK,
              CC_ENABLETEMPLATE | CC_ENABLETEMPLATEHANDLE))
    return 0;
  // Without CC_RGBINIT the record's colour is ignored and the dialog starts at black. The mask
  // keeps the low 24 bits, so 0xFF123456 starts as 0x123456.
  TColor color = (CC.Flags & CC_RGBINIT) ? TColor(CC.rgbResult & 0xFFFFFF) : clBlack;
  const TColorDialogOptions options = FlagOptions(CC.Flags, ColorOptions);
  // The provider call needs a list of custom colours. This one starts empty and is dropped on
  // return, because the record has no place for it.
  QStringList custom;
  if (!WithDialogOwner(CC.hWndOwner,
                       [&] { return DialogProvider()->SelectColor(color, custom, options); }))
    return 0;
  // ColorToRGB comes before the mask so that the record receives plain colour components.
  CC.rgbResult = uint32_t(ColorToRGB(color)) & 0xFFFFFF;
  return 1;
}

int32_t FindTextW(TFindReplaceW& FindReplace) {
  // The call matters for the code it leaves in LastError; the result is 0 whatever the reason.
  FindRefused(FindReplace);
  return 0;
}

int32_t ReplaceTextW(TFindReplaceW& FindReplace) {
  FindRefused(FindReplace);
  return 0;
}

int32_t ChooseFontW(TChooseFontW& ChooseFont) {
  if (Refused(ChooseFont.lStructSize, sizeof(TChooseFontW), ChooseFont.Flags, CF_ENABLEHOOK,
              CF_ENABLETEMPLATE | CF_ENABLETEMPLATEHANDLE))
    return 0;
  const uint32_t flags = ChooseFont.Flags;
  // Besides reporting the caller's mistake, this guards the std::clamp further down, which
  // requires that the lower bound is not above the upper one.
  if ((flags & CF_LIMITSIZE) && ChooseFont.nSizeMin > ChooseFont.nSizeMax)
    return Fail(CFERR_MAXLESSTHANMIN);
  TFont font;
  // The record counts in tenths of a point and the division drops the rest: 125 becomes size 12.
  // Zero or a negative value leaves the font at its default size.
  if (ChooseFont.iPointSize > 0) font.SetSize(ChooseFont.iPointSize / 10);
  if (flags & CF_EFFECTS) font.SetColor(TColor(ChooseFont.rgbColors & 0xFFFFFF));
  const TFontDialogOptions options = FlagOptions(flags, FontOptions);
  TFontRequest request;
  // The request points at the local font, so the dialog's choice is read from that variable
  // afterwards. Both must live until the provider returns.
  request.Font = &font;
  request.Options = options;
  request.MinSize = ChooseFont.nSizeMin;
  request.MaxSize = ChooseFont.nSizeMax;
  // Captures the request by reference, so the callback must not be kept beyond this function.
  request.Accept = [&request] { return CheckFontChoice(request); };
  if (!WithDialogOwner(ChooseFont.hWndOwner,
                       [&] { return DialogProvider()->SelectFont(request); }))
    return 0;
  int size = font.Size();
  // The limits are enforced on the result as well: with limits of 8 and 72, a chosen size of 80
  // becomes 72 and is stored as 720.
  if (flags & CF_LIMITSIZE) size = std::clamp(size, ChooseFont.nSizeMin, ChooseFont.nSizeMax);
  ChooseFont.iPointSize = size * 10;
  if (flags & CF_EFFECTS) ChooseFont.rgbColors = uint32_t(ColorToRGB(font.Color())) & 0xFFFFFF;
  // Regular is added only when the font is neither bold nor italic. A bold italic font gives 8192
  // + 256 + 512 = 8960, a plain one 8192 + 1024 = 9216.
  uint16_t type = SCREEN_FONTTYPE;
  if (font.Style().Contains(fsBold)) type |= BOLD_FONTTYPE;
  if (font.Style().Contains(fsItalic)) type |= ITALIC_FONTTYPE;
  if (!(type & (BOLD_FONTTYPE | ITALIC_FONTTYPE))) type |= REGULAR_FONTTYPE;
  ChooseFont.nFontType = type;
  return 1;
}

int32_t PrintDlgW(TPrintDlgW& APrintDlg) {
  if (Refused(APrintDlg.lStructSize, sizeof(TPrintDlgW), APrintDlg.Flags,
              PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK,
              PD_ENABLEPRINTTEMPLATE | PD_ENABLESETUPTEMPLATE | PD_ENABLEPRINTTEMPLATEHANDLE |
                  PD_ENABLESETUPTEMPLATEHANDLE))
    return 0;
  const uint32_t flags = APrintDlg.Flags;
  // No dialog shows in this mode and the record is left alone. Both handles must be 0 on entry,
  // otherwise the call fails.
  if (flags & PD_RETURNDEFAULT)
    return (APrintDlg.hDevMode || APrintDlg.hDevNames) ? Fail(PDERR_RETDEFFAILURE) : 1;
  // The set-up dialog replaces the print dialog altogether, so the page range is not checked and
  // nothing is written back.
  if (flags & PD_PRINTSETUP)
    return WithDialogOwner(APrintDlg.hWndOwner, [] { return DialogProvider()->PrinterSetup(); })
               ? 1
               : 0;
  // The range is checked only when the caller asks for page numbers. With pages 1 to 10 allowed, 3
  // to 5 passes, while 3 to 12 or 5 to 3 fails before any dialog shows.
  if ((flags & PD_PAGENUMS) &&
      (APrintDlg.nMinPage > APrintDlg.nMaxPage || APrintDlg.nFromPage > APrintDlg.nToPage ||
       APrintDlg.nFromPage < APrintDlg.nMinPage || APrintDlg.nToPage > APrintDlg.nMaxPage))
    return Fail(PDERR_INITFAILURE);
  TPrintRequest request;
  // A count of 0 is shown as one copy.
  request.Copies = std::max<int>(APrintDlg.nCopies, 1);
  request.Collate = flags & PD_COLLATE;
  request.FromPage = APrintDlg.nFromPage;
  request.ToPage = APrintDlg.nToPage;
  request.MinPage = APrintDlg.nMinPage;
  request.MaxPage = APrintDlg.nMaxPage;
  request.PrintToFile = flags & PD_PRINTTOFILE;
  // If both range bits are set, page numbers win over the selection.
  request.PrintRange = (flags & PD_PAGENUMS)   ? prPageNums
                       : (flags & PD_SELECTION) ? prSelection
                                                : prAllPages;
  if (!(flags & PD_NOPAGENUMS)) request.Options.Include(poPageNums);
  if (!(flags & PD_NOSELECTION)) request.Options.Include(poSelection);
  if (!(flags & PD_NOWARNING)) request.Options.Include(poWarning);
  if (flags & PD_SHOWHELP) request.Options.Include(poHelp);
  if (!(flags & PD_HIDEPRINTTOFILE)) request.Options.Include(poPrintToFile);
  if (flags & PD_DISABLEPRINTTOFILE) request.Options.Include(poDisablePrintToFile);
  if (!WithDialogOwner(APrintDlg.hWndOwner, [&] { return DialogProvider()->Print(request); }))
    return 0;
  // The four bits the user can change are cleared and then set again from the answer; the other
  // flags return unchanged. If 18 (page numbers and collate) goes in and the user picks all pages,
  // 16 comes out.
  uint32_t out = flags & ~(PD_SELECTION | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE);
  if (request.PrintRange == prPageNums) out |= PD_PAGENUMS;
  if (request.PrintRange == prSelection) out |= PD_SELECTION;
  if (request.Collate) out |= PD_COLLATE;
  if (request.PrintToFile) out |= PD_PRINTTOFILE;
  APrintDlg.Flags = out;
  // The values are clamped before they are narrowed to 16 bits: 70000 copies become 65535, where a
  // bare cast would give 4464.
  APrintDlg.nCopies = uint16_t(std::clamp(request.Copies, 1, 0xFFFF));
  APrintDlg.nFromPage = uint16_t(std::clamp(request.FromPage, 0, 0xFFFF));
  APrintDlg.nToPage = uint16_t(std::clamp(request.ToPage, 0, 0xFFFF));
  return 1;
}

int32_t PageSetupDlgW(TPageSetupDlgW& PgSetupDialog) {
  TPageSetupDlgW& r = PgSetupDialog;
  if (Refused(r.lStructSize, sizeof(TPageSetupDlgW), r.Flags,
              PSD_ENABLEPAGESETUPHOOK | PSD_ENABLEPAGEPAINTHOOK,
              PSD_ENABLEPAGESETUPTEMPLATE | PSD_ENABLEPAGESETUPTEMPLATEHANDLE))
    return 0;
  // The record counts in thousandths of inches or hundredths of millimetres; the dialog in
  // thousandths of its unit.
  const bool inches = r.Flags & PSD_INTHOUSANDTHSOFINCHES;
  // A margin of 2540 hundredths of a millimetre becomes 25400 thousandths on the way in and 2540
  // again on the way out. Inch values pass unchanged. Without either unit flag the record counts
  // as metric, and with both, inches win.
  const int scale = inches ? 1 : 10;
  TPageSetupDialog dialog;
  dialog.SetUnits(inches ? pmInches : pmMillimeters);
  // The flags add to the dialog's own default options, which is why the warning has to be taken
  // out separately.
  TPageSetupDialogOptions options = dialog.Options() + FlagOptions(r.Flags, PageSetupOptions);
  if (r.Flags & PSD_NOWARNING) options.Exclude(psoWarning);
  dialog.SetOptions(options);
  if (!dialog.GetDefaults()) return Fail(PDERR_INITFAILURE);
  // The caller's margins are set after GetDefaults so that they have the last word over the
  // defaults.
  if (r.Flags & PSD_MARGINS) {
    dialog.SetMarginLeft(r.rtMargin.Left * scale);
    dialog.SetMarginTop(r.rtMargin.Top * scale);
    dialog.SetMarginRight(r.rtMargin.Right * scale);
    dialog.SetMarginBottom(r.rtMargin.Bottom * scale);
  }
  if (r.Flags & PSD_MINMARGINS) {
    dialog.SetMinMarginLeft(r.rtMinMargin.Left * scale);
    dialog.SetMinMarginTop(r.rtMinMargin.Top * scale);
    dialog.SetMinMarginRight(r.rtMinMargin.Right * scale);
    dialog.SetMinMarginBottom(r.rtMinMargin.Bottom * scale);
    // Reads the options back from the dialog, so adding psoMinMargins keeps those set above.
    TPageSetupDialogOptions options = dialog.Options();
    options.Include(psoMinMargins);
    dialog.SetOptions(options);
  }
  // PSD_RETURNDEFAULT skips the dialog but still fills in the paper size and margins below.
  if (!(r.Flags & PSD_RETURNDEFAULT) && !dialog.ExecuteFor(r.hwndOwner)) return 0;
  r.ptPaperSize = {dialog.PageWidth() / scale, dialog.PageHeight() / scale};
  r.rtMargin = {dialog.MarginLeft() / scale, dialog.MarginTop() / scale,
                dialog.MarginRight() / scale, dialog.MarginBottom() / scale};
  // Tells the caller which unit the numbers are in, even if no unit flag was given.
  if (!inches) r.Flags |= PSD_INHUNDREDTHSOFMILLIMETERS;
  return 1;
}

int16_t GetFileTitleW(const char16_t* FileName, char16_t* Title, uint16_t TitleSize) {
  // This function takes no record and so bypasses Refused; it has to clear the code itself.
  LastError = 0;
  if (!FileName) {
    LastError = FNERR_INVALIDFILENAME;
    return -1;
  }
  const String name = String::fromUtf16(FileName);
  // Both separators count, and the later one wins. With none, both searches give -1 and the title
  // starts at 0, the whole name. For C:\docs\a.txt the last separator is at 7 and the title is
  // a.txt.
  const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
  const String title = name.mid(slash + 1);
  // A name ending in a separator leaves an empty title, and a wildcard means a pattern and not one
  // file.
  if (title.isEmpty() || title.contains(u'*') || title.contains(u'?')) {
    LastError = FNERR_INVALIDFILENAME;
    return -1;
  }
  // Counts UTF-16 units and the closing null: a.txt needs 6, so a TitleSize of 5 returns 6 and
  // writes nothing. The cap at 0x7FFF keeps a huge size from turning negative, which would look
  // like the error result. LastError stays 0 here.
  const qsizetype needed = title.size() + 1;
  if (!Title || needed > TitleSize) return int16_t(std::min<qsizetype>(needed, 0x7FFF));
  std::copy(title.utf16(), title.utf16() + title.size(), Title);
  Title[title.size()] = 0;
  return 0;
}

// Reading does not clear the code, so repeated calls agree until the next dialog function runs.
uint32_t CommDlgExtendedError() { return LastError; }

}  // namespace orv::comdlg
