#pragma once
// TFileLink: a non-visual component that loads an object that streams itself (anything
// implementing IStreamPersist: a memo's lines, a list's items) from a file and saves it back.
// The object is chosen through an interface-typed property, so any component of the form that
// implements the interface can be linked, in the object inspector or by a script.

#include "platform/classes/component.h"
#include "platform/classes/interfaces.h"

namespace orv {

class TFileLink : public TComponent {
  ORV_CLASS(TFileLink, TComponent)
public:
  explicit TFileLink(TComponent* AOwner = nullptr);
  ~TFileLink() override;

  String FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  // The linked object; cleared when it is a component and goes. EInvalidCast for an object
  // that does not implement IStreamPersist.
  TInterfaceRef Source() const { return FSource; }
  void SetSource(TInterfaceRef Value);

  // Fills the source from the file; EInvalidOperation "No source to load" without a source.
  void Load();
  // Writes the source to the file, whole or not at all; "No source to save" without one.
  void Save();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  const TStreamPersistMethods& Methods(const char* AMissing) const;

  String FFileName;
  TInterfaceRef FSource;
};

}  // namespace orv
