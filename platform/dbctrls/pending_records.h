#pragma once
// A record typed into and not yet posted goes nowhere without a question: before a form closes
// or a run ends, each dataset the form owns that is editing or inserting a changed record asks
// "Save the changes to the record?" (Yes posts, No cancels the edit, Cancel keeps it).

namespace orv {

class TComponent;

// Asks about every pending record of the datasets AOwner owns (at any depth); false when the
// user chose Cancel, which keeps that record and what follows as they are. Post's errors (a
// required field left empty) propagate.
bool SettlePendingRecords(TComponent* AOwner);
// Whether a dataset AOwner owns (at any depth) is editing or inserting a record; asks nothing.
bool HoldsPendingRecords(TComponent* AOwner);
// Has every form's close ask about the pending records of its datasets (data controls' links
// call it as they are made; the first call adds the check).
void AskAboutPendingRecordsOnClose();

}  // namespace orv
