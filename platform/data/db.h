#pragma once
// The data-access base classes: database errors and the connection base that datasets attach
// to.

#include "platform/classes/component.h"
#include "platform/rtl/exceptions.h"

#include <memory>
#include <vector>

namespace orv {

ORV_DECLARE_EXCEPTION(EDatabaseError, Exception)

// A change that could not be stored: the store's own error (OriginalException, which may be
// absent) with its native code (ErrorCode; the code read as a number, 0 where the store gives
// none or one that is no number) and where it arose (Context, the statement that failed).
// The message is the store's text. Copies share the original, which never changes.
class EUpdateError : public EDatabaseError {
public:
  EUpdateError(const String& NativeError, const String& Context, int ErrCode, int PrevError,
               const Exception* E);
  const String& Context() const { return FContext; }
  int ErrorCode() const { return FErrorCode; }
  int PreviousError() const { return FPreviousError; }
  const Exception* OriginalException() const { return FOriginal.get(); }

  String ClassName() const override { return QStringLiteral("EUpdateError"); }
  bool InheritsFrom(const String& className) const override;
  Exception* Clone() const override { return new EUpdateError(*this); }
  [[noreturn]] void Raise() const override { throw *this; }

private:
  String FContext;
  int FErrorCode = 0;
  int FPreviousError = 0;
  std::shared_ptr<const Exception> FOriginal;
};

class TDataSet;
class TField;

ORV_ENUM(TUpdateKind, ukModify, ukInsert, ukDelete)
ORV_ENUM(TUpdateAction, uaFail, uaAbort, uaSkip, uaRetry, uaApplied)
ORV_ENUM(TDataAction, daFail, daAbort, daRetry)

// Database errors travel in error events by address; their type record names the class.
extern const TTypeInfo EDatabaseErrorTypeInfo;
constexpr PTypeInfo TypeInfoFor(std::type_identity<EDatabaseError*>) {
  return &EDatabaseErrorTypeInfo;
}

// The event types of the data-access unit. Datasets and fields fire those of their own
// classes; the cached-update and connection ones stand for hosts that fire them.
ORV_EVENT(TUpdateErrorEvent, void(TDataSet* DataSet, EDatabaseError* E, TUpdateKind UpdateKind,
                                  TUpdateAction& UpdateAction))
ORV_EVENT(TUpdateRecordEvent,
          void(TDataSet* DataSet, TUpdateKind UpdateKind, TUpdateAction& UpdateAction))
ORV_EVENT(TConnectChangeEvent, void(TObject* Sender, bool Connecting))
ORV_EVENT(TDefUpdateMethod, void())
ORV_EVENT(TFieldNotifyEvent, void(TField* Sender))
ORV_EVENT(TFieldGetTextEvent, void(TField* Sender, String& Text, bool DisplayText))
ORV_EVENT(TFieldSetTextEvent, void(TField* Sender, const String& Text))
ORV_EVENT(TDataChangeEvent, void(TObject* Sender, TField* Field))
ORV_EVENT(TDataSetErrorEvent, void(TDataSet* DataSet, EDatabaseError* E, TDataAction& Action))

// The field name at 1-based Pos of a ";"-separated list; Pos moves past the separator (one
// past the end after the last name).
String ExtractFieldName(const String& Fields, int& Pos);
// Raises EDatabaseError; a named component's name and ": " go in front of the message.
[[noreturn]] void DatabaseError(const String& Message, TComponent* Component = nullptr);
// The dataset's field of that name, for a data-aware control: EDatabaseError "Field '%s' not
// found" with the control's name in front when there is none (or no dataset).
TField* GetFieldProperty(TDataSet* DataSet, TComponent* Control, const String& FieldName);

// A connection to a data store. Subclasses open and close it in DoConnect and DoDisconnect;
// Open and Close run the Before and After events around them.
class TCustomConnection : public TComponent {
  ORV_CLASS(TCustomConnection, TComponent)
public:
  explicit TCustomConnection(TComponent* AOwner);
  ~TCustomConnection() override;

  void Open();
  void Close();
  bool Connected() const { return GetConnected(); }
  void SetConnected(bool Value);
  bool LoginPrompt() const { return FLoginPrompt; }
  void SetLoginPrompt(bool Value) { FLoginPrompt = Value; }

  // The datasets that use this connection.
  int DataSetCount() const { return int(FDataSets.size()); }
  // EListError "List index out of bounds (%d)".
  TDataSet* DataSets(int Index) const;
  void RegisterDataSet(TDataSet* DataSet);
  void UnregisterDataSet(TDataSet* DataSet);

  TNotifyEvent FAfterConnect;
  TNotifyEvent FBeforeConnect;
  TNotifyEvent FAfterDisconnect;
  TNotifyEvent FBeforeDisconnect;

protected:
  virtual bool GetConnected() const { return false; }
  virtual void DoConnect() {}
  virtual void DoDisconnect() {}
  void Loaded() override;

private:
  std::vector<TDataSet*> FDataSets;
  bool FLoginPrompt = false;
  bool FStreamedConnected = false;
};

}  // namespace orv
