#pragma once
// The About box's texts and the addresses its two links open.

#include "platform/rtl/types.h"

namespace orv {

struct TAboutTexts {
  String Caption;      // "About"
  String ProductName;  // Label1
  String Version;      // Label4: "Ver. " + the file version
  String Support;      // Label2
  String Address;      // Label3
  String Email;        // EmailLink
  String Web;          // BuyAnchor
};

TAboutTexts AboutTexts(const String& FileVersion);
// "mailto:" + the address + "?subject=Quandor".
String AboutMailUrl(const String& Email);
// The web address with its scheme in front (kept when it has one).
String AboutWebUrl(const String& Web);

}  // namespace orv
