#pragma once
// The input-method routines of the controls unit on Qt's input method. A window's input context
// is a record kept per window handle (open status, conversion and sentence modes, composition
// font); its handle (an HIMC) is a small integer. Routines given a handle that names no live
// window or context do nothing and answer False.

#include "platform/gui/controls.h"

namespace orv {

using HIMC = int32_t;
using HKL = int32_t;

// The conversion modes that reach Qt: without the native mode, Latin input is preferred.
constexpr uint32_t IME_CMODE_ALPHANUMERIC = 0x0000;
constexpr uint32_t IME_CMODE_NATIVE = 0x0001;
constexpr uint32_t IME_CMODE_KATAKANA = 0x0002;
constexpr uint32_t IME_CMODE_FULLSHAPE = 0x0008;
// Imm32NotifyIME actions and their indexes.
constexpr uint32_t NI_OPENCANDIDATE = 0x0010;
constexpr uint32_t NI_CLOSECANDIDATE = 0x0011;
constexpr uint32_t NI_COMPOSITIONSTR = 0x0015;
constexpr uint32_t CPS_COMPLETE = 0x0001;
constexpr uint32_t CPS_CANCEL = 0x0004;

// The font of a composition, as the platform's LOGFONT carries it.
struct TImeCompositionFont {
  int32_t Height = 0, Width = 0, Escapement = 0, Orientation = 0, Weight = 0;
  uint8_t Italic = 0, Underline = 0, StrikeOut = 0, CharSet = 0, OutPrecision = 0,
          ClipPrecision = 0, Quality = 0, PitchAndFamily = 0;
  String FaceName;
};

// The window's ImeMode.
void SetImeMode(HWND hWnd, TImeMode Mode);
// The input method the program asks for by name; Qt picks its input method itself, so the name
// is kept for those who read it back.
void SetImeName(const String& Name);
String ImeName();
// Input-method input for the window on or off; the state it had before (False for a handle of
// no window).
bool Win32NLSEnableIME(HWND hWnd, bool Enable);
// The window's input context (0 for a handle of no window).
HIMC Imm32GetContext(HWND hWnd);
// True when hImc is the window's context.
bool Imm32ReleaseContext(HWND hWnd, HIMC hImc);
bool Imm32GetConversionStatus(HIMC hImc, uint32_t& Conversion, uint32_t& Sentence);
bool Imm32SetConversionStatus(HIMC hImc, uint32_t Conversion, uint32_t Sentence);
bool Imm32GetOpenStatus(HIMC hImc);
bool Imm32SetOpenStatus(HIMC hImc, bool Open);
bool Imm32GetCompositionFont(HIMC hImc, TImeCompositionFont& Font);
bool Imm32SetCompositionFont(HIMC hImc, const TImeCompositionFont& Font);
// Whether an input method serves the program (offscreen and without a Qt input method module:
// none); the layout handle is not consulted.
bool Imm32IsIME(HKL hKl);
// Completes or cancels the composition, or shows or hides the candidates, through Qt's input
// method; False when the context's window has not the focus or the action is unknown.
bool Imm32NotifyIME(HIMC hImc, uint32_t dwAction, uint32_t dwIndex, uint32_t dwValue);

}  // namespace orv
