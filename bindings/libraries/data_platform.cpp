/*
 * Provides two data-link prompts, which fill a request, show it through the dialog provider and
 * return the initial text on cancel, and the database exception classes scripts see. ScriptErrorOf
 * links those classes to the data layer by turning a platform error into its script counterpart.
 * An update error also owns a converted copy of its original error.
 */
#include "bindings/libraries/data_platform.h"

#include "platform/data/adodb.h"
#include "platform/data/connectionstring.h"
#include "platform/gui/dialogs.h"
#include "source/core/class_registry.h"

#include <QFileInfo>

namespace orv {

namespace {

// The keys the data-link dialog edits, with their prompts.
const char* const DataLinkKeys[][2] = {{"Provider", "Provider"},
                                       {"Data Source", "Data source"},
                                       {"Initial Catalog", "Initial catalog"},
                                       {"User ID", "User name"},
                                       {"Password", "Password"}};

}  // namespace

String PromptDataSource(int ParentHandle, const String& InitialString) {
  // A text that is no connection string leaves the fields empty, to be filled in anew.
  String base = InitialString;
  std::vector<std::pair<String, String>> pairs;
  try {
    // Parsing throws on malformed text. The pairs then stay empty, and base is cleared so that the
    // unreadable text does not end up in the new string.
    pairs = ReadConnectionString(InitialString);
  } catch (const EDatabaseError&) {
    base.clear();
  }
  TInputRequest request;
  request.Owner = HWND(ParentHandle);
  request.Caption = QStringLiteral("Data Link Properties");
  // Prompts and values are added in the order of DataLinkKeys, and the loop that reads the answers
  // back relies on the same positions.
  for (const auto& [key, prompt] : DataLinkKeys) {
    request.Prompts << QString::fromLatin1(prompt);
    request.Values << ConnectionStringValue(pairs, QString::fromLatin1(key));
  }
  // Cancelling returns the text exactly as it came, even one that could not be parsed.
  if (!DialogProvider()->InputQuery(request)) return InitialString;
  String text = base;
  // Each edited key is written over base, which is how the keys not shown in the dialog survive.
  // If the provider returns fewer values than there are keys, the rest are written as empty text.
  for (size_t i = 0; i < std::size(DataLinkKeys); ++i)
    text = WithConnectionKey(text, QString::fromLatin1(DataLinkKeys[i][0]),
                             i < size_t(request.Values.size()) ? request.Values[qsizetype(i)]
                                                               : String(),
                             i == 0);
  return text;
}

String PromptDataLinkFile(int ParentHandle, const String& InitialFile) {
  TFileRequest request;
  request.Owner = HWND(ParentHandle);
  request.Title = QStringLiteral("Select Data Link File");
  request.Filter = QStringLiteral("Microsoft Data Link Files (*.udl)|*.udl|All Files (*.*)|*.*");
  request.DefaultExt = QStringLiteral("udl");
  // For C:/links/a.udl the dialog starts in C:/links with a.udl preselected below. A relative name
  // is resolved against the current directory.
  request.InitialDir =
      InitialFile.isEmpty() ? DataLinkDir() : QFileInfo(InitialFile).absolutePath();
  request.Options = TOpenOptions{ofFileMustExist, ofHideReadOnly};
  if (!InitialFile.isEmpty()) request.FileNames << QFileInfo(InitialFile).fileName();
  // FileNames is both input and output. An accepted dialog that leaves the list empty counts as a
  // cancel, which also protects the first() below.
  if (!DialogProvider()->SelectFile(request) || request.FileNames.isEmpty()) return InitialFile;
  return request.FileNames.first();
}

namespace sysobj {
// These are the script-side classes in sysobj, distinct from the platform exceptions of the same
// names in orv.
ORV_IMPLEMENT_CLASS(EBcdException, "FMTBcd")
ORV_IMPLEMENT_CLASS(EBcdOverflowException, "FMTBcd")
ORV_IMPLEMENT_CLASS(EDatabaseError, "DB")
ORV_IMPLEMENT_CLASS(EADOError, "ADODB")
ORV_IMPLEMENT_CLASS(EUpdateError, "DB")

EUpdateError::EUpdateError(const String& NativeError, const String& AContext, int ErrCode,
                           int PrevError, Exception* E)
    : EDatabaseError(NativeError),
      FContext(AContext),
      FErrorCode(ErrCode),
      FPreviousError(PrevError),
      FOriginal(ObjectToHandle(E)) {}

EUpdateError::~EUpdateError() {
  // Going through the handle avoids a double free: if a script has already freed the original, the
  // lookup finds nothing.
  if (Exception* original = OriginalException()) original->Free();
}

Exception* EUpdateError::OriginalException() const {
  return static_cast<Exception*>(HandleToObject(FOriginal, Exception::StaticClass()));
}

// The more specific classes are tested before EDatabaseError, so their errors are not reported as
// the general one.
std::unique_ptr<Exception> ScriptErrorOf(const orv::Exception& E) {
  if (const auto* update = dynamic_cast<const orv::EUpdateError*>(&E)) {
    const orv::Exception* original = update->OriginalException();
    // The original error is converted by recursion, so an update error caused by an ADO error
    // arrives as an EUpdateError holding an EADOError. The release passes ownership to the new
    // object, whose destructor frees it.
    return std::make_unique<EUpdateError>(update->Message(), update->Context(),
                                          update->ErrorCode(), update->PreviousError(),
                                          original ? ScriptErrorOf(*original).release() : nullptr);
  }
  if (dynamic_cast<const orv::EADOError*>(&E)) return std::make_unique<EADOError>(E.Message());
  if (dynamic_cast<const orv::EDatabaseError*>(&E))
    return std::make_unique<EDatabaseError>(E.Message());
  // An error of any other class keeps only its message.
  return std::make_unique<Exception>(E.Message());
}
}  // namespace sysobj

}  // namespace orv
