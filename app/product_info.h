#pragma once
// The program's product information: what the version resource holds (here constants the build
// writes) and the user-files folder, filled once at start.

#include "app/host_folders.h"
#include "platform/classes/component.h"

namespace orv {

// The version strings of a program file.
struct TVersionStrings {
  String CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright,
      LegalTrademarks, ProductName, Comments, LastCompiledTime;
};

// This program's version resource.
const TVersionStrings& ProgramVersionResource();
// The version resource of a program file: this program's own, nothing for any other file.
using TVersionLookup = std::function<std::optional<TVersionStrings>(const String& ExeName)>;
TVersionLookup ProgramVersionLookup();

// Reads the string table of a program file's version resource.
class TEPInfoExe : public TComponent {
  ORV_CLASS(TEPInfoExe, TComponent)
public:
  explicit TEPInfoExe(TComponent* AOwner = nullptr, TVersionLookup Lookup = {});
  // Fills the fields from ExeName's resource; nothing changes when it has none or LangId names
  // a language the resource lacks.
  void Execute();

  String LangId = QStringLiteral("0409");
  String ExeName;
  String CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright,
      LegalTradeMarks, OriginalFilename, ProductName, ProductVersion, Comments,
      LastCompiledTime;

private:
  TVersionLookup FLookup;
};

struct TProductInfo {
  String FileVersion = QStringLiteral("1.0.0.0");
  String ProductName = QStringLiteral("Quandor Orvantis");
  String UserFilesFolder;  // ends with a delimiter
  // "2.5" of "2.5.1.0".
  String VersionPrefix() const { return FileVersion.left(3); }
};

TProductInfo& ProductInfo();

// Fills the product information from the running program's resource and works out the
// user-files folder with the machine's answers (their version prefix is set here).
String LoadApplicationInfo(TFolderAnswers Answers, const TVersionLookup& Lookup);
// The same with this machine's answers.
String LoadApplicationInfo();

}  // namespace orv
