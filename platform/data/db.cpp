/*
 * Holds the database errors, the field-list parser and the connection base. SetConnected is the
 * one path for opening and closing: it runs the events around the subclass's DoConnect or
 * DoDisconnect and closes the registered datasets before the store. While properties are being
 * read it only notes the wish, which Loaded carries out later.
 */
#include "platform/data/db.h"

#include "platform/data/dataset.h"
#include "platform/rtl/identifiers.h"

#include <algorithm>

namespace orv {

const TTypeInfo EDatabaseErrorTypeInfo{tkClass, "EDatabaseError", {}};

// The original is cloned because E may be gone once its handler ends; a null E leaves no original.
EUpdateError::EUpdateError(const String& NativeError, const String& Context, int ErrCode,
                           int PrevError, const Exception* E)
    : EDatabaseError(NativeError),
      FContext(Context),
      FErrorCode(ErrCode),
      FPreviousError(PrevError),
      FOriginal(E ? E->Clone() : nullptr) {}

// Answers for its own name, then asks the base class, so a handler for an ancestor matches too.
bool EUpdateError::InheritsFrom(const String& className) const {
  return SameIdentifier(className, QLatin1String("EUpdateError")) ||
         EDatabaseError::InheritsFrom(className);
}


// For "ID; Name", Pos 1 gives "ID" and moves to 4; the next call gives "Name", trimmed, and sets
// Pos to 9, past the size of 8. Callers loop while Pos <= size.
String ExtractFieldName(const String& Fields, int& Pos) {
  const qsizetype start = std::max(Pos - 1, 0);
  qsizetype end = start;
  while (end < Fields.size() && Fields[end] != QLatin1Char(';')) ++end;
  const String name = Fields.mid(start, end - start).trimmed();
  Pos = int(end < Fields.size() ? end + 2 : end + 1);
  return name;
}

void DatabaseError(const String& Message, TComponent* Component) {
  if (Component && !Component->Name().isEmpty())
    throw EDatabaseError(Component->Name() + QStringLiteral(": ") + Message);
  throw EDatabaseError(Message);
}

ORV_IMPLEMENT_PUBLISHED(TCustomConnection, "DB",
  ORV_PROPERTY(Connected, Connected, SetConnected),
  ORV_PROPERTY(LoginPrompt, LoginPrompt, SetLoginPrompt).Default(false),
  ORV_PROPERTY(AfterConnect, FAfterConnect, FAfterConnect),
  ORV_PROPERTY(BeforeConnect, FBeforeConnect, FBeforeConnect),
  ORV_PROPERTY(AfterDisconnect, FAfterDisconnect, FAfterDisconnect),
  ORV_PROPERTY(BeforeDisconnect, FBeforeDisconnect, FBeforeDisconnect))

TCustomConnection::TCustomConnection(TComponent* AOwner) : TComponent(AOwner) {}

// Subclasses close in their own destructors, while their state is still whole.
TCustomConnection::~TCustomConnection() = default;

void TCustomConnection::Open() { SetConnected(true); }

void TCustomConnection::Close() { SetConnected(false); }

void TCustomConnection::SetConnected(bool Value) {
  // A stored Connected takes effect once the whole form is read. Only while this component's
  // own properties are read: a dataset read before it may open it once they are.
  if (ComponentState().Contains(csReading)) {
    FStreamedConnected = Value;
    return;
  }
  // Asking for the present state fires no events.
  if (Value == GetConnected()) return;
  if (Value) {
    if (FBeforeConnect) FBeforeConnect(this);
    DoConnect();
    if (FAfterConnect) FAfterConnect(this);
  } else {
    // An exception from this handler or from a dataset's Close leaves the store connected. The
    // loop below walks a copy, so datasets may unregister as they close.
    if (FBeforeDisconnect) FBeforeDisconnect(this);
    // Datasets read their rows through the connection: they close with it.
    for (TDataSet* dataSet : std::vector<TDataSet*>(FDataSets)) dataSet->Close();
    DoDisconnect();
    if (FAfterDisconnect) FAfterDisconnect(this);
  }
}

void TCustomConnection::Loaded() {
  TComponent::Loaded();
  // In the designer a stored Connected does not open the store.
  if (FStreamedConnected && !ComponentState().Contains(csDesigning)) SetConnected(true);
}

TDataSet* TCustomConnection::DataSets(int Index) const {
  if (Index < 0 || Index >= DataSetCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FDataSets[Index];
}

// Registering twice keeps one entry, so a single UnregisterDataSet is enough. The list does not
// own its datasets.
void TCustomConnection::RegisterDataSet(TDataSet* DataSet) {
  if (std::find(FDataSets.begin(), FDataSets.end(), DataSet) == FDataSets.end())
    FDataSets.push_back(DataSet);
}

void TCustomConnection::UnregisterDataSet(TDataSet* DataSet) {
  std::erase(FDataSets, DataSet);
}

}  // namespace orv
