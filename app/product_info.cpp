/*
 * Finds the version strings of the running program and turns them into the shared product record.
 * The strings are build-time constants reached through a lookup function, so TEPInfoExe can be
 * given another source. LoadApplicationInfo drives the rest: it runs the lookup on the program's
 * own file name, stores version and product name in the one ProductInfo object, and then works out
 * the user-files folder, which needs the version prefix just stored.
 */
#include "app/product_info.h"

#include "app/version_info.h"
#include "platform/rtl/filenames.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace orv {

const TVersionStrings& ProgramVersionResource() {
  static const TVersionStrings strings{
      QStringLiteral(ORV_VERSION_COMPANY_NAME),   QStringLiteral(ORV_VERSION_FILE_DESCRIPTION),
      QStringLiteral(ORV_VERSION_FILE_VERSION),   QStringLiteral(ORV_VERSION_INTERNAL_NAME),
      QStringLiteral(ORV_VERSION_LEGAL_COPYRIGHT), QStringLiteral(ORV_VERSION_LEGAL_TRADEMARKS),
      QStringLiteral(ORV_VERSION_PRODUCT_NAME),   QStringLiteral(ORV_VERSION_COMMENTS),
      QStringLiteral(ORV_VERSION_LAST_COMPILED)};
  return strings;
}

namespace {

String RunningProgramName() {
  if (QCoreApplication::instance())
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  // Without an application object Qt cannot give the file path, so the target of the process's own
  // link is cut after its last slash: /opt/x/orvantis gives orvantis.
  return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(u'/', -1);
}

}  // namespace

TVersionLookup ProgramVersionLookup() {
  return [](const String& ExeName) -> std::optional<TVersionStrings> {
    // Just the file name is compared, so ExeName may carry a folder or be the bare name that
    // LoadApplicationInfo passes.
    if (ExtractFileName(ExeName) != RunningProgramName()) return std::nullopt;
    return ProgramVersionResource();
  };
}

ORV_IMPLEMENT_PUBLISHED(TEPInfoExe, "EPInfoExe",
  ORV_PROPERTY(LangId, LangId, LangId),
  ORV_PROPERTY(ExeName, ExeName, ExeName),
  ORV_PROPERTY(CompanyName, CompanyName, CompanyName),
  ORV_PROPERTY(FileDescription, FileDescription, FileDescription),
  ORV_PROPERTY(FileVersion, FileVersion, FileVersion),
  ORV_PROPERTY(InternalName, InternalName, InternalName),
  ORV_PROPERTY(LegalCopyright, LegalCopyright, LegalCopyright),
  ORV_PROPERTY(LegalTradeMarks, LegalTradeMarks, LegalTradeMarks),
  ORV_PROPERTY(OriginalFilename, OriginalFilename, OriginalFilename),
  ORV_PROPERTY(ProductName, ProductName, ProductName),
  ORV_PROPERTY(ProductVersion, ProductVersion, ProductVersion),
  ORV_PROPERTY(Comments, Comments, Comments),
  ORV_PROPERTY(LastCompiledTime, LastCompiledTime, LastCompiledTime))

TEPInfoExe::TEPInfoExe(TComponent* AOwner, TVersionLookup Lookup)
    : TComponent(AOwner), FLookup(Lookup ? std::move(Lookup) : ProgramVersionLookup()) {}

void TEPInfoExe::Execute() {
  const std::optional<TVersionStrings> found = FLookup(ExeName);
  // The build writes US English strings only (language 0409, code page 04E4).
  if (!found || LangId.compare(QStringLiteral("0409"), Qt::CaseInsensitive) != 0) return;
  CompanyName = found->CompanyName;
  FileDescription = found->FileDescription;
  FileVersion = found->FileVersion;
  InternalName = found->InternalName;
  LegalCopyright = found->LegalCopyright;
  LegalTradeMarks = found->LegalTrademarks;
  ProductName = found->ProductName;
  Comments = found->Comments;
  LastCompiledTime = found->LastCompiledTime;
}

TProductInfo& ProductInfo() {
  static TProductInfo info;
  return info;
}

String LoadApplicationInfo(TFolderAnswers Answers, const TVersionLookup& Lookup) {
  TEPInfoExe info(nullptr, Lookup);
  info.ExeName = RunningProgramName();
  info.Execute();
  TProductInfo& product = ProductInfo();
  if (!info.FileVersion.isEmpty()) product.FileVersion = info.FileVersion;
  product.ProductName =
      info.ProductName.isEmpty() ? QStringLiteral("Quandor Orvantis") : info.ProductName;
  Answers.VersionPrefix = product.VersionPrefix();
  product.UserFilesFolder = GetUserFilesFolder(QStringLiteral("Belcastre"),
                                               QStringLiteral("Orvantis"),
                                               QStringLiteral("Quandor"), Answers);
  return product.UserFilesFolder;
}

String LoadApplicationInfo() {
  // The prefix passed here comes from the version stored before the load; the other overload
  // replaces it once the looked-up version is in place.
  return LoadApplicationInfo(SystemFolderAnswers(ProductInfo().VersionPrefix()),
                             ProgramVersionLookup());
}

}  // namespace orv
