#pragma once
// TDataSource and TDataLink: how controls and other objects follow a dataset. The dataset
// reports every change as a data event to its data sources; a source hands it to its own
// events and to the links attached to it.

#include "platform/data/dataset.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

class TDataSet;
class TDataSource;
class TList;

ORV_ENUM(TDataEvent, deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll,
         deLayoutChange, deUpdateRecord, deUpdateState, deCheckBrowseMode, dePropertyChange,
         deFieldListChange, deFocusControl, deParentScroll, deConnectChange, deReconcileError,
         deDisabledStateChange)

// What a dataset's Resync gives its links with deDataSetChange (through Info): the current
// record's display row before, and whether it goes to the middle of their windows.
struct TResyncInfo {
  int FormerRow = -1;
  bool Center = false;
};

// A link's view of its source's dataset. Subclasses follow it through the virtual methods.
class TDataLink : public TPersistent {
  ORV_CLASS(TDataLink, TPersistent)
public:
  TDataLink();
  ~TDataLink() override;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  // True while attached to an enabled source whose dataset is open.
  bool Active() const { return FActive; }
  bool Editing() const { return FEditing; }
  TDataSet* DataSet() const;
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool DataSourceFixed() const { return FDataSourceFixed; }
  void SetDataSourceFixed(bool Value) { FDataSourceFixed = Value; }
  // The link sees a window of BufferCount records of the dataset (the rows a grid shows),
  // which follows the current record: a move past its edge shifts it as far as needed, and it
  // stays full while the dataset has records enough. ActiveRecord is the place in the window of
  // the record the fields read; setting it makes the fields read another record of the window,
  // which becomes the current one while browsing (EListError outside 0..RecordCount-1).
  // RecordCount is the number of records in the window.
  int ActiveRecord() const;
  void SetActiveRecord(int Value);
  int BufferCount() const { return FBufferCount; }
  void SetBufferCount(int Value);
  int RecordCount() const;
  bool Bof() const;
  bool Eof() const;
  // Puts the dataset in edit mode through the source; True when the link is then editing.
  bool Edit();
  // Has the link give its data to the record (UpdateData) before it is stored.
  void UpdateRecord();

protected:
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  // Inside DataSetChanged: a Resync asked for the current record in the middle (rmCenter).
  bool Centering() const { return FCentering; }
  // Distance: how far the window moved (records; negative towards the first).
  virtual void DataSetScrolled(int Distance) {
    (void)Distance;
    DataSetChanged();
  }
  virtual void EditingChanged() {}
  virtual void FocusControl(TField* Field) { (void)Field; }
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* Field) { (void)Field; }
  virtual void UpdateData() {}

private:
  friend class TDataSource;
  void DataEvent(TDataEvent Event, intptr_t Info);
  // Brings Active and Editing in step with the source.
  void UpdateState();
  // Moves the window to hold the current record; how far it moved. After a Resync (Info) the
  // record keeps its place in the window or goes to its middle.
  int UpdateRange(const TResyncInfo* Resync = nullptr);

  TDataSource* FDataSource = nullptr;
  int FBufferCount = 1;
  int FFirstRecord = 0;  // the dataset's display row the window starts at
  bool FActive = false;
  bool FEditing = false;
  bool FReadOnly = false;
  bool FDataSourceFixed = false;
  bool FUpdating = false;
  bool FCentering = false;
};

// A link that a detail dataset follows its master through: the master's GetDetailDataSets
// finds the detail here. None in the plain link.
class TDetailDataLink : public TDataLink {
  ORV_CLASS(TDetailDataLink, TDataLink)
public:
  virtual TDataSet* DetailDataSet() const { return nullptr; }
};

// The link of a detail dataset to its master: the master fields (FieldNames, separated by
// semicolons) are found when the master opens, and OnMasterChange follows a scroll of the
// master or a change of one of those fields; OnMasterDisable follows the master closing.
class TMasterDataLink : public TDetailDataLink {
  ORV_CLASS(TMasterDataLink, TDetailDataLink)
public:
  explicit TMasterDataLink(TDataSet* ADataSet);
  ~TMasterDataLink() override;
  TDataSet* DetailDataSet() const override { return FDataSet; }
  const String& FieldNames() const { return FFieldNames; }
  void SetFieldNames(const String& Value);
  // The master's fields named by FieldNames (empty while inactive).
  const std::vector<TField*>& Fields() const { return FFields; }
  // The same fields in a list of the link's own, as they stand when asked for.
  TList* FieldList() const;
  TNotifyEvent OnMasterChange;
  TNotifyEvent OnMasterDisable;

protected:
  void ActiveChanged() override;
  void CheckBrowseMode() override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;

private:
  TDataSet* FDataSet;
  String FFieldNames;
  std::vector<TField*> FFields;
  std::unique_ptr<TList> FFieldList;
};

class TDataSource : public TComponent {
  ORV_CLASS(TDataSource, TComponent)
public:
  explicit TDataSource(TComponent* AOwner);
  ~TDataSource() override;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool AutoEdit() const { return FAutoEdit; }
  void SetAutoEdit(bool Value) { FAutoEdit = Value; }
  // The dataset's state; dsInactive without an open dataset or while disabled.
  TDataSetState State() const { return FState; }
  // Puts the dataset in edit mode when AutoEdit allows and it is browsing.
  void Edit();
  // Whether the dataset is this source's, or a detail dataset linked to it.
  bool IsLinkedTo(TDataSet* DataSet) const;

  TNotifyEvent OnStateChange;
  TDataChangeEvent OnDataChange;
  TNotifyEvent OnUpdateData;

  // From the dataset: one change to hand on.
  void DataEvent(TDataEvent Event, intptr_t Info);
  // The links attached to this source.
  const std::vector<TDataLink*>& DataLinks() const { return FLinks; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TDataLink;
  void NotifyLinks(TDataEvent Event, intptr_t Info);
  void UpdateState();

  TDataSet* FDataSet = nullptr;
  std::vector<TDataLink*> FLinks;
  TDataSetState FState = dsInactive;
  bool FEnabled = true;
  bool FAutoEdit = true;
};

}  // namespace orv
