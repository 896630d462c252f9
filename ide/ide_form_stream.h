#pragma once
// A designed form saved and loaded whole as a form stream: the platform's binary component
// stream or its text form ("object Form1: TForm1 ... end"). Unit form files, the form text a
// script compiles against and the form undo snapshots all go through here.

#include "designer/form_stream_format.h"
#include "platform/rtl/types.h"

namespace orv {

class TComponent;
class TStream;

// Writes the form with everything it owns, from the stream's position.
void SaveFormToStream(TComponent* AForm, TStream& AStream, TDFMFormat AFormat);
String SaveFormToString(TComponent* AForm, TDFMFormat AFormat);

// Reads the stream's form into AForm, replacing what the form owned. The stream is converted
// and checked before the form is touched, and when reading into the form fails the form's
// previous content is read back, so a damaged stream never leaves a half-read or empty form
// behind; the error is raised after that. Old form texts in Windows-1252 or with a byte-order
// mark are read.
void LoadFormFromStream(TComponent* AForm, TStream& AStream, TDFMFormat AFormat);
void LoadFormFromString(TComponent* AForm, const String& AText, TDFMFormat AFormat);

// Frees every component the form owns.
void ClearForm(TComponent* AForm);

// Where the icon of a non-visual component stands on its form: kept in its design information,
// the left edge in the low word, the top in the high word (both unsigned).
void SetDesignPosition(TComponent* AComponent, int ALeft, int ATop);
int DesignLeft(const TComponent* AComponent);
int DesignTop(const TComponent* AComponent);

}  // namespace orv
