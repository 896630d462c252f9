#pragma once
// What the data-access binding libraries need beside the data layer: the script exception
// classes of the BCD and database units and the data-link prompts.

#include "bindings/libraries/sysutils_platform.h"
#include "platform/data/data_variants.h"
#include "platform/data/fmtbcd.h"
#include "platform/data/lookuplist.h"
#include "platform/data/sqltimst.h"

#include <memory>
#include <utility>
#include <vector>

namespace orv {

// The data-link dialog, through the dialog provider: the provider, data source, catalog, user
// and password of InitialString to edit (its other keys kept). The connection string built,
// or InitialString when the user cancels. ParentHandle is accepted; the provider places it.
String PromptDataSource(int ParentHandle, const String& InitialString);
// Asks for a data-link (.udl) file, starting at InitialFile (else in DataLinkDir); the file
// chosen, or InitialFile when the user cancels.
String PromptDataLinkFile(int ParentHandle, const String& InitialFile);

namespace sysobj {
ORV_SCRIPT_EXCEPTION(EBcdException, Exception)
ORV_SCRIPT_EXCEPTION(EBcdOverflowException, EBcdException)
// The database errors as scripts create and catch them.
ORV_SCRIPT_EXCEPTION(EDatabaseError, Exception)
ORV_SCRIPT_EXCEPTION(EADOError, EDatabaseError)

// A change that could not be stored, as scripts see it: the store's error (OriginalException,
// freed with this object) with its code and where it arose.
class EUpdateError : public EDatabaseError {
  ORV_CLASS(EUpdateError, EDatabaseError)
public:
  EUpdateError() = default;
  EUpdateError(const String& NativeError, const String& AContext, int ErrCode, int PrevError,
               Exception* E);
  ~EUpdateError() override;
  const String& Context() const { return FContext; }
  int ErrorCode() const { return FErrorCode; }
  int PreviousError() const { return FPreviousError; }
  // Nil when none was given, or once it was freed elsewhere.
  Exception* OriginalException() const;

private:
  String FContext;
  int FErrorCode = 0;
  int FPreviousError = 0;
  int FOriginal = 0;  // the handle of the original exception object
};

// A new script exception object of the platform error's class (EUpdateError, EADOError,
// EDatabaseError, else Exception) with its message and, for an update error, what it keeps.
std::unique_ptr<Exception> ScriptErrorOf(const orv::Exception& E);
}  // namespace sysobj

}  // namespace orv
