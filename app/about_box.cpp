/*
 * Builds the About box's fixed texts around the given file version and turns the mail and web
 * texts into addresses that can be opened.
 */
#include "app/about_box.h"

namespace orv {

TAboutTexts AboutTexts(const String& FileVersion) {
  TAboutTexts texts;
  texts.Caption = QStringLiteral("About");
  texts.ProductName = QStringLiteral("Quandor Orvantis");
  texts.Version = QStringLiteral("Ver. ") + FileVersion;
  texts.Support = QStringLiteral("Support: support@belcastre.example");
  texts.Address = QStringLiteral("Belcastre, 1 Machine Lane, Toolton");
  texts.Email = QStringLiteral("support@belcastre.example");
  texts.Web = QStringLiteral("www.belcastre.example");
  return texts;
}

String AboutMailUrl(const String& Email) {
  return QStringLiteral("mailto:") + Email + QStringLiteral("?subject=Quandor");
}

String AboutWebUrl(const String& Web) {
  // Text with "://" anywhere in it counts as complete, so an http address stays http.
  if (Web.contains(QStringLiteral("://"))) return Web;
  return QStringLiteral("https://") + Web;
}

}  // namespace orv
