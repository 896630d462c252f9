#pragma once
// The data-access base classes: database errors and the connection base that datasets attach
// to.

#include "platform/classes/component.h"
#include "platform/rtl/exceptions.h"

#include <vector>

namespace orv {

ORV_DECLARE_EXCEPTION(EDatabaseError, Exception)

class TDataSet;

// The field name at 1-based Pos of a ";"-separated list; Pos moves past the separator (one
// past the end after the last name).
String ExtractFieldName(const String& Fields, int& Pos);
// Raises EDatabaseError; a named component's name and ": " go in front of the message.
[[noreturn]] void DatabaseError(const String& Message, TComponent* Component = nullptr);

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
