// TStrings in the component streaming: the lines are the defined property "Strings", a list of
// strings ("Items.Strings = ( 'a' 'b' )" in form text).

#include "platform/classes/filer.h"
#include "platform/classes/strings.h"

namespace orv {

void TStrings::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // Without an ancestor an empty list has nothing to write; with one, only a different list.
  bool hasData = Count() > 0;
  if (TPersistent* ancestor = Filer->Ancestor()) {
    auto* strings = Is<TStrings>(ancestor);
    hasData = !strings || !Equals(strings);
  }
  Filer->DefineProperty(
      QStringLiteral("Strings"),
      [this](TReader& reader) {
        reader.ReadListBegin();
        UpdateBlock(*this, [&] {
          Clear();
          while (!reader.EndOfList()) Add(reader.ReadString());
        });
        reader.ReadListEnd();
      },
      [this](TWriter& writer) {
        writer.WriteListBegin();
        for (int i = 0; i < Count(); ++i) writer.WriteString(Strings(i));
        writer.WriteListEnd();
      },
      hasData);
}

}  // namespace orv
