#pragma once
// The window-message protocol of the class library: message numbers, the 16-byte message record
// and its typed views, virtual-key codes, shift states, window handles, and the per-class
// tables through which a control finds the handler of a message by its number.
//
// Nothing here touches Qt's GUI modules, so headless code (the binding libraries, the designer's
// message filter) can include it. The Qt backend of the controls is the only place that turns
// Qt events into these records.
//
// The record is four 32-bit fields, as scripts see it. A message whose parameter is an object
// carries the object's handle (ObjectToHandle); one that points at other data carries a
// TMessageData cookie, valid while the sender's scope lives.

#include "platform/classes/typinfo.h"
#include "platform/rtl/geometry.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace orv {

class TObject;
class TWinControl;

using HWND = int32_t;
using HDC = int32_t;
using UINT = uint32_t;
using WPARAM = int32_t;
using LPARAM = int32_t;
using LRESULT = int32_t;

// ---- The message record --------------------------------------------------------------------

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;

  uint16_t WParamLo() const { return uint16_t(uint32_t(WParam)); }
  uint16_t WParamHi() const { return uint16_t(uint32_t(WParam) >> 16); }
  uint16_t LParamLo() const { return uint16_t(uint32_t(LParam)); }
  uint16_t LParamHi() const { return uint16_t(uint32_t(LParam) >> 16); }
  uint16_t ResultLo() const { return uint16_t(uint32_t(Result)); }
  uint16_t ResultHi() const { return uint16_t(uint32_t(Result) >> 16); }
};
static_assert(sizeof(TMessage) == 16);

inline int32_t MakeLong(uint16_t lo, uint16_t hi) { return int32_t(uint32_t(lo) | uint32_t(hi) << 16); }
inline uint16_t LoWord(int32_t v) { return uint16_t(uint32_t(v)); }
inline uint16_t HiWord(int32_t v) { return uint16_t(uint32_t(v) >> 16); }
// The signed coordinates packed into an LParam (x low, y high).
inline int16_t PointXOf(int32_t v) { return int16_t(LoWord(v)); }
inline int16_t PointYOf(int32_t v) { return int16_t(HiWord(v)); }
inline int32_t PointToLParam(int x, int y) { return MakeLong(uint16_t(int16_t(x)), uint16_t(int16_t(y))); }

// ---- Message numbers -----------------------------------------------------------------------

enum : UINT {
  WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003,
  WM_SIZE = 0x0005, WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008,
  WM_ENABLE = 0x000A, WM_SETREDRAW = 0x000B, WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D,
  WM_GETTEXTLENGTH = 0x000E, WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_QUERYENDSESSION = 0x0011,
  WM_QUIT = 0x0012, WM_QUERYOPEN = 0x0013, WM_ERASEBKGND = 0x0014, WM_SYSCOLORCHANGE = 0x0015,
  WM_ENDSESSION = 0x0016, WM_SYSTEMERROR = 0x0017, WM_SHOWWINDOW = 0x0018, WM_CTLCOLOR = 0x0019,
  WM_WININICHANGE = 0x001A, WM_SETTINGCHANGE = 0x001A, WM_DEVMODECHANGE = 0x001B,
  WM_ACTIVATEAPP = 0x001C, WM_FONTCHANGE = 0x001D, WM_TIMECHANGE = 0x001E,
  WM_CANCELMODE = 0x001F, WM_SETCURSOR = 0x0020, WM_MOUSEACTIVATE = 0x0021,
  WM_CHILDACTIVATE = 0x0022, WM_QUEUESYNC = 0x0023, WM_GETMINMAXINFO = 0x0024,
  WM_PAINTICON = 0x0026, WM_ICONERASEBKGND = 0x0027, WM_NEXTDLGCTL = 0x0028,
  WM_SPOOLERSTATUS = 0x002A, WM_DRAWITEM = 0x002B, WM_MEASUREITEM = 0x002C,
  WM_DELETEITEM = 0x002D, WM_VKEYTOITEM = 0x002E, WM_CHARTOITEM = 0x002F, WM_SETFONT = 0x0030,
  WM_GETFONT = 0x0031, WM_SETHOTKEY = 0x0032, WM_GETHOTKEY = 0x0033,
  WM_QUERYDRAGICON = 0x0037, WM_COMPAREITEM = 0x0039, WM_GETOBJECT = 0x003D,
  WM_COMPACTING = 0x0041, WM_COMMNOTIFY = 0x0044, WM_WINDOWPOSCHANGING = 0x0046,
  WM_WINDOWPOSCHANGED = 0x0047, WM_POWER = 0x0048, WM_COPYDATA = 0x004A,
  WM_CANCELJOURNAL = 0x004B, WM_NOTIFY = 0x004E, WM_INPUTLANGCHANGEREQUEST = 0x0050,
  WM_INPUTLANGCHANGE = 0x0051, WM_TCARD = 0x0052, WM_HELP = 0x0053, WM_USERCHANGED = 0x0054,
  WM_NOTIFYFORMAT = 0x0055, WM_CONTEXTMENU = 0x007B, WM_STYLECHANGING = 0x007C,
  WM_STYLECHANGED = 0x007D, WM_DISPLAYCHANGE = 0x007E, WM_GETICON = 0x007F,
  WM_SETICON = 0x0080, WM_NCCREATE = 0x0081, WM_NCDESTROY = 0x0082, WM_NCCALCSIZE = 0x0083,
  WM_NCHITTEST = 0x0084, WM_NCPAINT = 0x0085, WM_NCACTIVATE = 0x0086, WM_GETDLGCODE = 0x0087,
  WM_NCMOUSEMOVE = 0x00A0, WM_NCLBUTTONDOWN = 0x00A1, WM_NCLBUTTONUP = 0x00A2,
  WM_NCLBUTTONDBLCLK = 0x00A3, WM_NCRBUTTONDOWN = 0x00A4, WM_NCRBUTTONUP = 0x00A5,
  WM_NCRBUTTONDBLCLK = 0x00A6, WM_NCMBUTTONDOWN = 0x00A7, WM_NCMBUTTONUP = 0x00A8,
  WM_NCMBUTTONDBLCLK = 0x00A9, WM_NCXBUTTONDOWN = 0x00AB, WM_NCXBUTTONUP = 0x00AC,
  WM_NCXBUTTONDBLCLK = 0x00AD, WM_INPUT_DEVICE_CHANGE = 0x00FE, WM_INPUT = 0x00FF,
  WM_KEYFIRST = 0x0100, WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102,
  WM_DEADCHAR = 0x0103, WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105, WM_SYSCHAR = 0x0106,
  WM_SYSDEADCHAR = 0x0107, WM_UNICHAR = 0x0109, WM_KEYLAST = 0x0109,
  WM_IME_STARTCOMPOSITION = 0x010D, WM_IME_ENDCOMPOSITION = 0x010E,
  WM_IME_COMPOSITION = 0x010F, WM_IME_KEYLAST = 0x010F, WM_INITDIALOG = 0x0110,
  WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113, WM_HSCROLL = 0x0114,
  WM_VSCROLL = 0x0115, WM_INITMENU = 0x0116, WM_INITMENUPOPUP = 0x0117, WM_GESTURE = 0x0119,
  WM_GESTURENOTIFY = 0x011A, WM_MENUSELECT = 0x011F, WM_MENUCHAR = 0x0120,
  WM_ENTERIDLE = 0x0121, WM_MENURBUTTONUP = 0x0122, WM_MENUDRAG = 0x0123,
  WM_MENUGETOBJECT = 0x0124, WM_UNINITMENUPOPUP = 0x0125, WM_MENUCOMMAND = 0x0126,
  WM_CHANGEUISTATE = 0x0127, WM_UPDATEUISTATE = 0x0128, WM_QUERYUISTATE = 0x0129,
  WM_CTLCOLORMSGBOX = 0x0132, WM_CTLCOLOREDIT = 0x0133, WM_CTLCOLORLISTBOX = 0x0134,
  WM_CTLCOLORBTN = 0x0135, WM_CTLCOLORDLG = 0x0136, WM_CTLCOLORSCROLLBAR = 0x0137,
  WM_CTLCOLORSTATIC = 0x0138, WM_MOUSEFIRST = 0x0200, WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206,
  WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209,
  WM_MOUSEWHEEL = 0x020A, WM_XBUTTONDOWN = 0x020B, WM_XBUTTONUP = 0x020C,
  WM_XBUTTONDBLCLK = 0x020D, WM_MOUSEHWHEEL = 0x020E, WM_MOUSELAST = 0x020E,
  WM_PARENTNOTIFY = 0x0210, WM_ENTERMENULOOP = 0x0211, WM_EXITMENULOOP = 0x0212,
  WM_NEXTMENU = 0x0213, WM_SIZING = 0x0214, WM_CAPTURECHANGED = 0x0215, WM_MOVING = 0x0216,
  WM_POWERBROADCAST = 0x0218, WM_DEVICECHANGE = 0x0219, WM_MDICREATE = 0x0220,
  WM_MDIDESTROY = 0x0221, WM_MDIACTIVATE = 0x0222, WM_MDIRESTORE = 0x0223,
  WM_MDINEXT = 0x0224, WM_MDIMAXIMIZE = 0x0225, WM_MDITILE = 0x0226, WM_MDICASCADE = 0x0227,
  WM_MDIICONARRANGE = 0x0228, WM_MDIGETACTIVE = 0x0229, WM_MDISETMENU = 0x0230,
  WM_ENTERSIZEMOVE = 0x0231, WM_EXITSIZEMOVE = 0x0232, WM_DROPFILES = 0x0233,
  WM_MDIREFRESHMENU = 0x0234, WM_TOUCH = 0x0240, WM_IME_SETCONTEXT = 0x0281,
  WM_IME_NOTIFY = 0x0282, WM_IME_CONTROL = 0x0283, WM_IME_COMPOSITIONFULL = 0x0284,
  WM_IME_SELECT = 0x0285, WM_IME_CHAR = 0x0286, WM_IME_REQUEST = 0x0288,
  WM_IME_KEYDOWN = 0x0290, WM_IME_KEYUP = 0x0291, WM_NCMOUSEHOVER = 0x02A0,
  WM_MOUSEHOVER = 0x02A1, WM_NCMOUSELEAVE = 0x02A2, WM_MOUSELEAVE = 0x02A3,
  WM_WTSSESSION_CHANGE = 0x02B1, WM_TABLET_FIRST = 0x02C0, WM_TABLET_DEFBASE = 0x02C0,
  WM_TABLET_MAXOFFSET = 0x20, WM_TABLET_ADDED = 0x02C8, WM_TABLET_DELETED = 0x02C9,
  WM_TABLET_FLICK = 0x02CB, WM_TABLET_QUERYSYSTEMGESTURESTATUS = 0x02CC,
  WM_TABLET_LAST = 0x02DF, WM_CUT = 0x0300, WM_COPY = 0x0301, WM_PASTE = 0x0302,
  WM_CLEAR = 0x0303, WM_UNDO = 0x0304, WM_RENDERFORMAT = 0x0305, WM_RENDERALLFORMATS = 0x0306,
  WM_DESTROYCLIPBOARD = 0x0307, WM_DRAWCLIPBOARD = 0x0308, WM_PAINTCLIPBOARD = 0x0309,
  WM_VSCROLLCLIPBOARD = 0x030A, WM_SIZECLIPBOARD = 0x030B, WM_ASKCBFORMATNAME = 0x030C,
  WM_CHANGECBCHAIN = 0x030D, WM_HSCROLLCLIPBOARD = 0x030E, WM_QUERYNEWPALETTE = 0x030F,
  WM_PALETTEISCHANGING = 0x0310, WM_PALETTECHANGED = 0x0311, WM_HOTKEY = 0x0312,
  WM_PRINT = 0x0317, WM_PRINTCLIENT = 0x0318, WM_APPCOMMAND = 0x0319,
  WM_THEMECHANGED = 0x031A, WM_CLIPBOARDUPDATE = 0x031D, WM_DWMCOMPOSITIONCHANGED = 0x031E,
  WM_DWMNCRENDERINGCHANGED = 0x031F, WM_DWMCOLORIZATIONCOLORCHANGED = 0x0320,
  WM_DWMWINDOWMAXIMIZEDCHANGE = 0x0321, WM_DWMSENDICONICTHUMBNAIL = 0x0323,
  WM_DWMSENDICONICLIVEPREVIEWBITMAP = 0x0326, WM_GETTITLEBARINFOEX = 0x033F,
  WM_HANDHELDFIRST = 0x0358, WM_HANDHELDLAST = 0x035F, WM_PENWINFIRST = 0x0380,
  WM_PENWINLAST = 0x038F, WM_COALESCE_FIRST = 0x0390, WM_COALESCE_LAST = 0x039F,
  WM_DDE_FIRST = 0x03E0, WM_DDE_INITIATE = 0x03E0, WM_DDE_TERMINATE = 0x03E1,
  WM_DDE_ADVISE = 0x03E2, WM_DDE_UNADVISE = 0x03E3, WM_DDE_ACK = 0x03E4, WM_DDE_DATA = 0x03E5,
  WM_DDE_REQUEST = 0x03E6, WM_DDE_POKE = 0x03E7, WM_DDE_EXECUTE = 0x03E8,
  WM_DDE_LAST = 0x03E8, WM_USER = 0x0400, WM_APP = 0x8000,
};

// The class library's own control messages and the notifications it reflects back to the
// control that caused them.
enum : UINT {
  CM_BASE = 0xB000,
  CM_CLROFFSET = 0,
  CM_ACTIVATE = CM_BASE + 0, CM_DEACTIVATE = CM_BASE + 1, CM_GOTFOCUS = CM_BASE + 2,
  CM_LOSTFOCUS = CM_BASE + 3, CM_CANCELMODE = CM_BASE + 4, CM_DIALOGKEY = CM_BASE + 5,
  CM_DIALOGCHAR = CM_BASE + 6, CM_FOCUSCHANGED = CM_BASE + 7,
  CM_PARENTFONTCHANGED = CM_BASE + 8, CM_PARENTCOLORCHANGED = CM_BASE + 9,
  CM_HITTEST = CM_BASE + 10, CM_VISIBLECHANGED = CM_BASE + 11,
  CM_ENABLEDCHANGED = CM_BASE + 12, CM_COLORCHANGED = CM_BASE + 13,
  CM_FONTCHANGED = CM_BASE + 14, CM_CURSORCHANGED = CM_BASE + 15,
  CM_CTL3DCHANGED = CM_BASE + 16, CM_PARENTCTL3DCHANGED = CM_BASE + 17,
  CM_TEXTCHANGED = CM_BASE + 18, CM_MOUSEENTER = CM_BASE + 19, CM_MOUSELEAVE = CM_BASE + 20,
  CM_MENUCHANGED = CM_BASE + 21, CM_APPKEYDOWN = CM_BASE + 22,
  CM_APPSYSCOMMAND = CM_BASE + 23, CM_BUTTONPRESSED = CM_BASE + 24,
  CM_SHOWINGCHANGED = CM_BASE + 25, CM_ENTER = CM_BASE + 26, CM_EXIT = CM_BASE + 27,
  CM_DESIGNHITTEST = CM_BASE + 28, CM_ICONCHANGED = CM_BASE + 29,
  CM_WANTSPECIALKEY = CM_BASE + 30, CM_INVOKEHELP = CM_BASE + 31,
  CM_WINDOWHOOK = CM_BASE + 32, CM_RELEASE = CM_BASE + 33,
  CM_SHOWHINTCHANGED = CM_BASE + 34, CM_PARENTSHOWHINTCHANGED = CM_BASE + 35,
  CM_SYSCOLORCHANGE = CM_BASE + 36, CM_WININICHANGE = CM_BASE + 37,
  CM_FONTCHANGE = CM_BASE + 38, CM_TIMECHANGE = CM_BASE + 39,
  CM_TABSTOPCHANGED = CM_BASE + 40, CM_UIACTIVATE = CM_BASE + 41,
  CM_UIDEACTIVATE = CM_BASE + 42, CM_DOCWINDOWACTIVATE = CM_BASE + 43,
  CM_CONTROLLISTCHANGE = CM_BASE + 44, CM_GETDATALINK = CM_BASE + 45,
  CM_CHILDKEY = CM_BASE + 46, CM_DRAG = CM_BASE + 47, CM_HINTSHOW = CM_BASE + 48,
  CM_DIALOGHANDLE = CM_BASE + 49, CM_ISTOOLCONTROL = CM_BASE + 50,
  CM_RECREATEWND = CM_BASE + 51, CM_INVALIDATE = CM_BASE + 52,
  CM_SYSFONTCHANGED = CM_BASE + 53, CM_CONTROLCHANGE = CM_BASE + 54,
  CM_CHANGED = CM_BASE + 55, CM_DOCKCLIENT = CM_BASE + 56, CM_UNDOCKCLIENT = CM_BASE + 57,
  CM_FLOAT = CM_BASE + 58, CM_BORDERCHANGED = CM_BASE + 59,
  CM_BIDIMODECHANGED = CM_BASE + 60, CM_PARENTBIDIMODECHANGED = CM_BASE + 61,
  CM_ALLCHILDRENFLIPPED = CM_BASE + 62, CM_ACTIONUPDATE = CM_BASE + 63,
  CM_ACTIONEXECUTE = CM_BASE + 64, CM_HINTSHOWPAUSE = CM_BASE + 65,
  CM_DOCKNOTIFICATION = CM_BASE + 66, CM_MOUSEWHEEL = CM_BASE + 67,
  CM_ISSHORTCUT = CM_BASE + 68, CM_UPDATEACTIONS = CM_BASE + 69,
  CM_INVALIDATEDOCKHOST = CM_BASE + 70, CM_SETACTIVECONTROL = CM_BASE + 71,
  CM_POPUPHWNDDESTROY = CM_BASE + 72, CM_CREATEPOPUP = CM_BASE + 73,
  CM_DESTROYHANDLE = CM_BASE + 74, CM_MOUSEACTIVATE = CM_BASE + 75,
  CM_CONTROLLISTCHANGING = CM_BASE + 76, CM_BUFFEREDPRINTCLIENT = CM_BASE + 77,
  CM_UNTHEMECONTROL = CM_BASE + 78, CM_DOUBLEBUFFEREDCHANGED = CM_BASE + 79,
  CM_PARENTDOUBLEBUFFEREDCHANGED = CM_BASE + 80, CM_THEMECHANGED = CM_BASE + 81,
  CM_GESTURE = CM_BASE + 82, CM_CUSTOMGESTURESCHANGED = CM_BASE + 83,
  CM_GESTUREMANAGERCHANGED = CM_BASE + 84, CM_STANDARDGESTURESCHANGED = CM_BASE + 85,
  CM_INPUTLANGCHANGE = CM_BASE + 86, CM_TABLETOPTIONSCHANGED = CM_BASE + 87,
  CM_PARENTTABLETOPTIONSCHANGED = CM_BASE + 88, CM_STYLECHANGED = CM_BASE + 89,

  CN_BASE = 0xBC00,
  CN_CHARTOITEM = CN_BASE + WM_CHARTOITEM, CN_COMMAND = CN_BASE + WM_COMMAND,
  CN_COMPAREITEM = CN_BASE + WM_COMPAREITEM, CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN,
  CN_CTLCOLORDLG = CN_BASE + WM_CTLCOLORDLG, CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT,
  CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX,
  CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX,
  CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR,
  CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC, CN_DELETEITEM = CN_BASE + WM_DELETEITEM,
  CN_DRAWITEM = CN_BASE + WM_DRAWITEM, CN_HSCROLL = CN_BASE + WM_HSCROLL,
  CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM, CN_PARENTNOTIFY = CN_BASE + WM_PARENTNOTIFY,
  CN_VKEYTOITEM = CN_BASE + WM_VKEYTOITEM, CN_VSCROLL = CN_BASE + WM_VSCROLL,
  CN_KEYDOWN = CN_BASE + WM_KEYDOWN, CN_KEYUP = CN_BASE + WM_KEYUP, CN_CHAR = CN_BASE + WM_CHAR,
  CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN, CN_SYSCHAR = CN_BASE + WM_SYSCHAR,
  CN_NOTIFY = CN_BASE + WM_NOTIFY,
};

// Parameters of some messages.
enum : int32_t {
  // WM_SIZE
  SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2,
  // WM_ACTIVATE
  WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2,
  // mouse key flags of the mouse messages
  MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008,
  MK_MBUTTON = 0x0010, MK_XBUTTON1 = 0x0020, MK_XBUTTON2 = 0x0040,
  // WM_HSCROLL, WM_VSCROLL
  SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2,
  SB_PAGELEFT = 2, SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6, SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8,
  // scroll bar identifiers
  SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3,
  // TScrollInfo.fMask
  SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_DISABLENOSCROLL = 0x8,
  SIF_TRACKPOS = 0x10, SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS,
  // WM_GETDLGCODE results
  DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004,
  DLGC_WANTMESSAGE = 0x0004, DLGC_HASSETSEL = 0x0008, DLGC_DEFPUSHBUTTON = 0x0010,
  DLGC_UNDEFPUSHBUTTON = 0x0020, DLGC_RADIOBUTTON = 0x0040, DLGC_WANTCHARS = 0x0080,
  DLGC_STATIC = 0x0100, DLGC_BUTTON = 0x2000,
  // WM_NCHITTEST results
  HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2,
  // WM_SYSCOMMAND
  SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
  SC_CLOSE = 0xF060, SC_KEYMENU = 0xF100, SC_RESTORE = 0xF120,
  // bit of a key message's KeyData: the Alt key was down
  AltMask = 0x20000000,
};

// ---- Virtual-key codes and shift states ----------------------------------------------------

enum : uint16_t {
  VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04,
  VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_SHIFT = 0x10,
  VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
  VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SELECT = 0x29,
  VK_PRINT = 0x2A, VK_EXECUTE = 0x2B, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
  VK_HELP = 0x2F,
  // '0'..'9' and 'A'..'Z' are their ASCII codes.
  VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D, VK_NUMPAD0 = 0x60, VK_NUMPAD1 = 0x61,
  VK_NUMPAD2 = 0x62, VK_NUMPAD3 = 0x63, VK_NUMPAD4 = 0x64, VK_NUMPAD5 = 0x65,
  VK_NUMPAD6 = 0x66, VK_NUMPAD7 = 0x67, VK_NUMPAD8 = 0x68, VK_NUMPAD9 = 0x69,
  VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F2 = 0x71, VK_F3 = 0x72,
  VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75, VK_F7 = 0x76, VK_F8 = 0x77, VK_F9 = 0x78,
  VK_F10 = 0x79, VK_F11 = 0x7A, VK_F12 = 0x7B, VK_F13 = 0x7C, VK_F14 = 0x7D, VK_F15 = 0x7E,
  VK_F16 = 0x7F, VK_F17 = 0x80, VK_F18 = 0x81, VK_F19 = 0x82, VK_F20 = 0x83, VK_F21 = 0x84,
  VK_F22 = 0x85, VK_F23 = 0x86, VK_F24 = 0x87, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
  VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3,
  VK_LMENU = 0xA4, VK_RMENU = 0xA5, VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC,
  VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0,
  VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_OEM_102 = 0xE2,
};

ORV_ENUM(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble, ssTouch,
         ssPen, ssCommand, ssHorizontal)
using TShiftState = TSet<TShiftStateItem>;
ORV_SET_TYPEINFO(TShiftState, TShiftStateItem)

ORV_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle)

// The shift state of a mouse message's key flags.
inline TShiftState KeysToShiftState(uint32_t Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s.Include(ssShift);
  if (Keys & MK_CONTROL) s.Include(ssCtrl);
  if (Keys & MK_LBUTTON) s.Include(ssLeft);
  if (Keys & MK_RBUTTON) s.Include(ssRight);
  if (Keys & MK_MBUTTON) s.Include(ssMiddle);
  return s;
}
// The mouse key flags of a shift state (Alt has none).
inline uint32_t ShiftStateToKeys(TShiftState Shift) {
  uint32_t k = 0;
  if (Shift.Contains(ssShift)) k |= MK_SHIFT;
  if (Shift.Contains(ssCtrl)) k |= MK_CONTROL;
  if (Shift.Contains(ssLeft)) k |= MK_LBUTTON;
  if (Shift.Contains(ssRight)) k |= MK_RBUTTON;
  if (Shift.Contains(ssMiddle)) k |= MK_MBUTTON;
  return k;
}

// ---- Message records -----------------------------------------------------------------------
// Typed views of the 16 bytes of a TMessage. A handler declared with one of them receives a copy
// made by the dispatch table; what it changes (Result, a key code) is copied back.

struct TWMNoParams {
  UINT Msg = 0;
  int32_t Unused[2] = {0, 0};
  LRESULT Result = 0;
};

struct TWMKey {
  UINT Msg = 0;
  uint16_t CharCode = 0;
  uint16_t Unused = 0;
  int32_t KeyData = 0;
  LRESULT Result = 0;
};

struct TWMMouse {
  UINT Msg = 0;
  int32_t Keys = 0;
  int16_t XPos = 0;
  int16_t YPos = 0;
  LRESULT Result = 0;
};

struct TWMMouseWheel {
  UINT Msg = 0;
  int16_t Keys = 0;
  int16_t WheelDelta = 0;
  int16_t XPos = 0;  // screen coordinates
  int16_t YPos = 0;
  LRESULT Result = 0;
};

struct TCMMouseWheel {
  UINT Msg = 0;
  uint16_t ShiftState = 0;  // TShiftState bits
  int16_t WheelDelta = 0;
  int16_t XPos = 0;
  int16_t YPos = 0;
  LRESULT Result = 0;
};

struct TWMSize {
  UINT Msg = 0;
  int32_t SizeType = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
  LRESULT Result = 0;
};

struct TWMMove {
  UINT Msg = 0;
  int32_t Unused = 0;
  int16_t XPos = 0;
  int16_t YPos = 0;
  LRESULT Result = 0;
};

struct TWMPaint {
  UINT Msg = 0;
  HDC DC = 0;
  int32_t Unused = 0;
  LRESULT Result = 0;
};

struct TWMEraseBkgnd {
  UINT Msg = 0;
  HDC DC = 0;
  int32_t Unused = 0;
  LRESULT Result = 0;
};

struct TWMSetFocus {
  UINT Msg = 0;
  HWND FocusedWnd = 0;
  int32_t Unused = 0;
  LRESULT Result = 0;
};

struct TWMKillFocus {
  UINT Msg = 0;
  HWND FocusedWnd = 0;
  int32_t Unused = 0;
  LRESULT Result = 0;
};

struct TWMTimer {
  UINT Msg = 0;
  int32_t TimerID = 0;
  int32_t TimerProc = 0;
  LRESULT Result = 0;
};

struct TWMScroll {
  UINT Msg = 0;
  int16_t ScrollCode = 0;
  int16_t Pos = 0;
  HWND ScrollBar = 0;
  LRESULT Result = 0;
};

struct TWMCommand {
  UINT Msg = 0;
  uint16_t ItemID = 0;
  uint16_t NotifyCode = 0;
  HWND Ctl = 0;
  LRESULT Result = 0;
};

struct TWMSetCursor {
  UINT Msg = 0;
  HWND CursorWnd = 0;
  int16_t HitTest = 0;
  int16_t MouseMsg = 0;
  LRESULT Result = 0;
};

struct TWMNCHitTest {
  UINT Msg = 0;
  int32_t Unused = 0;
  int16_t XPos = 0;
  int16_t YPos = 0;
  LRESULT Result = 0;
};

struct TWMActivate {
  UINT Msg = 0;
  uint16_t Active = 0;  // WA_INACTIVE, WA_ACTIVE, WA_CLICKACTIVE
  uint16_t Minimized = 0;
  HWND ActiveWindow = 0;
  LRESULT Result = 0;
};

struct TWMContextMenu {
  UINT Msg = 0;
  HWND hWnd = 0;
  int16_t XPos = 0;
  int16_t YPos = 0;
  LRESULT Result = 0;
};

struct TWMShowWindow {
  UINT Msg = 0;
  int32_t Show = 0;
  int32_t Status = 0;
  LRESULT Result = 0;
};

struct TWMEnable {
  UINT Msg = 0;
  int32_t Enabled = 0;
  int32_t Unused = 0;
  LRESULT Result = 0;
};

// WM_SETTEXT, WM_GETTEXT: Text is a TMessageData cookie of a String.
struct TWMSetText {
  UINT Msg = 0;
  int32_t Unused = 0;
  LPARAM Text = 0;
  LRESULT Result = 0;
};

struct TWMGetText {
  UINT Msg = 0;
  int32_t TextMax = 0;
  LPARAM Text = 0;
  LRESULT Result = 0;
};

// Messages whose LParam names the control concerned (its object handle).
struct TCMControlMessage {
  UINT Msg = 0;
  int32_t Unused = 0;
  LPARAM Control = 0;
  LRESULT Result = 0;
};

// CM_CHILDKEY: a key travelling up from a child; Sender is the child's object handle.
struct TCMChildKey {
  UINT Msg = 0;
  uint16_t CharCode = 0;
  uint16_t Unused = 0;
  LPARAM Sender = 0;
  LRESULT Result = 0;
};

// CM_HINTSHOW: HintInfo is a TMessageData cookie of a THintInfo.
struct TCMHintShow {
  UINT Msg = 0;
  int32_t Reserved = 0;
  LPARAM HintInfo = 0;
  LRESULT Result = 0;
};

// A record seen as the plain message, and back.
template <class Record>
TMessage AsMessage(const Record& R) {
  return std::bit_cast<TMessage>(R);
}
template <class Record>
Record MessageAs(const TMessage& M) {
  return std::bit_cast<Record>(M);
}

using TWMChar = TWMKey;
using TWMKeyDown = TWMKey;
using TWMKeyUp = TWMKey;
using TWMSysChar = TWMKey;
using TWMSysKeyDown = TWMKey;
using TWMSysKeyUp = TWMKey;
using TCMDialogKey = TWMKey;
using TCMDialogChar = TWMKey;
using TWMMouseMove = TWMMouse;
using TWMLButtonDown = TWMMouse;
using TWMLButtonUp = TWMMouse;
using TWMLButtonDblClk = TWMMouse;
using TWMRButtonDown = TWMMouse;
using TWMRButtonUp = TWMMouse;
using TWMRButtonDblClk = TWMMouse;
using TWMMButtonDown = TWMMouse;
using TWMMButtonUp = TWMMouse;
using TWMMButtonDblClk = TWMMouse;
using TWMHScroll = TWMScroll;
using TWMVScroll = TWMScroll;
using TWMClose = TWMNoParams;
using TWMCancelMode = TWMNoParams;
using TWMGetDlgCode = TWMNoParams;
using TWMDestroy = TWMNoParams;
using TCMEnter = TWMNoParams;
using TCMExit = TWMNoParams;
using TCMFocusChanged = TCMControlMessage;
using TCMCancelMode = TCMControlMessage;
using TCMMouseEnter = TCMControlMessage;
using TCMMouseLeave = TCMControlMessage;

// Scroll-bar state, as the scroll-bar messages and routines exchange it.
struct TScrollInfo {
  uint32_t cbSize = sizeof(TScrollInfo);
  uint32_t fMask = 0;
  int32_t nMin = 0;
  int32_t nMax = 0;
  uint32_t nPage = 0;
  int32_t nPos = 0;
  int32_t nTrackPos = 0;
};

// A queued message as the message loop hands it on (the platform's MSG record).
struct TMsg {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  uint32_t time = 0;
  TPoint pt;
};
using tagMSG = TMsg;

// ---- Data behind a message parameter -------------------------------------------------------

// Lends a pointer to the receivers of one message: the cookie (Param) stands in a 32-bit
// parameter and finds the data again (MessageData) until the scope ends. Cookies are not reused
// while the counter runs, so a stale one finds nothing.
class TMessageData {
public:
  explicit TMessageData(void* Data) {
    FCookie = NextCookie();
    Table().push_back({FCookie, Data});
  }
  ~TMessageData() {
    auto& t = Table();
    for (size_t i = t.size(); i-- > 0;)
      if (t[i].Cookie == FCookie) { t.erase(t.begin() + ptrdiff_t(i)); break; }
  }
  TMessageData(const TMessageData&) = delete;
  TMessageData& operator=(const TMessageData&) = delete;
  LPARAM Param() const { return FCookie; }

  // The data lent under a cookie; nullptr for 0 and for a cookie whose scope ended.
  template <class T>
  static T* Find(LPARAM Cookie) {
    if (Cookie == 0) return nullptr;
    const auto& t = Table();
    for (size_t i = t.size(); i-- > 0;)
      if (t[i].Cookie == Cookie) return static_cast<T*>(t[i].Data);
    return nullptr;
  }

private:
  struct TEntry { LPARAM Cookie; void* Data; };
  static std::vector<TEntry>& Table() { static std::vector<TEntry> t; return t; }
  static LPARAM NextCookie() {
    static LPARAM next = 0;
    next = next == INT32_MAX ? 1 : next + 1;
    return next;
  }
  LPARAM FCookie;
};

// ---- Dispatch tables -----------------------------------------------------------------------

using TMessageThunk = void (*)(TObject* Self, TMessage& Message);
struct TMessageHandlerEntry {
  UINT Msg;
  TMessageThunk Handler;
};

// The message handlers a class declares itself; Parent is its ancestor's table. The merged,
// sorted table of a class and its ancestors is built on first use, so finding a handler is a
// binary search whatever the depth of the class tree.
struct TMessageMap {
  const TMessageMap* Parent;
  const TMessageHandlerEntry* Entries;
  int Count;
  mutable std::unique_ptr<std::vector<TMessageHandlerEntry>> FMerged;

  TMessageThunk Find(UINT Msg) const {
    if (!FMerged) Merge();
    const auto& m = *FMerged;
    auto it = std::lower_bound(m.begin(), m.end(), Msg,
                               [](const TMessageHandlerEntry& e, UINT v) { return e.Msg < v; });
    return it != m.end() && it->Msg == Msg ? it->Handler : nullptr;
  }

private:
  // Lays the class's own handlers over its ancestor's merged table.
  void Merge() const;
};

namespace detail {
template <auto Member> struct MessageHandlerThunk;
template <class C, class R, class Record, R (C::*Member)(Record&)>
struct MessageHandlerThunk<Member> {
  static_assert(sizeof(Record) == sizeof(TMessage) && std::is_trivially_copyable_v<Record>,
                "a message record is a 16-byte view of TMessage");
  static void Call(TObject* self, TMessage& message) {
    if constexpr (std::is_same_v<Record, TMessage>) {
      (static_cast<C*>(self)->*Member)(message);
    } else {
      Record record = std::bit_cast<Record>(message);
      (static_cast<C*>(self)->*Member)(record);
      message = std::bit_cast<TMessage>(record);
    }
  }
};
}  // namespace detail

template <auto Member>
constexpr TMessageHandlerEntry MessageHandler(UINT Msg) {
  return {Msg, &detail::MessageHandlerThunk<Member>::Call};
}

// The table of a class without ancestors that handle messages.
struct TNoMessages {
  static inline const TMessageMap OrvMessageMap{nullptr, nullptr, 0, nullptr};
};

// Inside a class body that has message handlers (after ORV_CLASS): its table and the virtual
// that returns it. The hierarchy's root declares `virtual const TMessageMap* MessageMap() const`
// and uses ORV_MESSAGES_ROOT.
#define ORV_MESSAGES                                                                           \
public:                                                                                        \
  static const ::orv::TMessageHandlerEntry OrvMessageEntries[];                                \
  static const ::orv::TMessageMap OrvMessageMap;                                               \
  const ::orv::TMessageMap* MessageMap() const override { return &OrvMessageMap; }            \
                                                                                               \
private:
#define ORV_MESSAGES_ROOT                                                                      \
public:                                                                                        \
  static const ::orv::TMessageHandlerEntry OrvMessageEntries[];                                \
  static const ::orv::TMessageMap OrvMessageMap;                                               \
  virtual const ::orv::TMessageMap* MessageMap() const { return &OrvMessageMap; }             \
                                                                                               \
private:

// In one source file: the handlers of Class (Parent is the nearest ancestor with a table, or
// ::orv::TNoMessages), as ORV_MESSAGE(WM_SIZE, WMSize) entries.
#define ORV_MESSAGE_MAP(Class, Parent, ...)                                                    \
  const ::orv::TMessageHandlerEntry Class::OrvMessageEntries[] = {__VA_ARGS__};                \
  const ::orv::TMessageMap Class::OrvMessageMap{                                               \
      &Parent::OrvMessageMap, Class::OrvMessageEntries,                                        \
      int(std::size(Class::OrvMessageEntries)), nullptr};
#define ORV_MESSAGE(Msg, Handler) ::orv::MessageHandler<&OrvSelf::Handler>(Msg)

// ---- Window handles ------------------------------------------------------------------------
// A windowed control's handle is a small integer from a table, given when its window is created
// and retired with it; these routines are defined with the controls.

// The control whose window has that handle; nullptr for 0 and for retired handles.
TWinControl* FindControl(HWND Handle);
bool IsVCLControl(HWND Handle);
// The window that has the keyboard focus; 0 when none of ours has it.
HWND GetFocus();
// Runs the message through the control's WindowProc now and returns its result (0 when the
// handle names no window).
LRESULT SendMessage(HWND Handle, UINT Msg, WPARAM WParam, LPARAM LParam);
// Queues the message for the window; it runs from the event loop. False when the handle names
// no window.
bool PostMessage(HWND Handle, UINT Msg, WPARAM WParam, LPARAM LParam);
// Timers of a window: WM_TIMER with IDEvent every Elapse milliseconds until killed. SetTimer
// gives IDEvent (0 when the handle names no window); setting it again restarts it.
UINT SetTimer(HWND Handle, UINT IDEvent, UINT Elapse);
bool KillTimer(HWND Handle, UINT IDEvent);

// The application's look at every input and posted message before its window gets it (the
// message loop's OnMessage); returning true takes the message away.
using TMessageHook = bool (*)(TMsg& Msg);
void SetApplicationMessageHook(TMessageHook Hook);
// The desktop's font ("WindowMetrics") or colours ("ImmersiveColorSet") changed: the stand-in
// of the system's setting-changed broadcast.
using TSettingChangeHook = void (*)(int Flag, const String& Section);
void SetSettingChangeHook(TSettingChangeHook Hook);

}  // namespace orv
