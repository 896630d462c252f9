// Interfaces by identifier, the controls that implement IStreamPersist, and the file link that
// loads and saves one of them through its interface-typed Source: set by program, refused for
// a control that does not implement it, streamed with its form, dropped when its control goes.

#include "platform/classes/file_link.h"
#include "platform/classes/interfaces.h"
#include "platform/classes/typinfo.h"
#include "platform/gui/comctrls_richedit.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/rtl/sysutils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv {
namespace {

constexpr TGUID IStreamPersistGuid{0xB8CD12A3, 0x267A, 0x11D4,
                                   {0x83, 0xDA, 0x00, 0xC0, 0x4F, 0x60, 0xB2, 0xDD}};

TEST(Interfaces, AreFoundByTheirIdentifierWithParentFlagsAndUnit) {
  // Compared by address: each interface has a single type info object, and the lookup returns that
  // very one.
  EXPECT_EQ(FindInterface(IStreamPersistGuid), &IStreamPersistTypeInfo);
  // The well-known identifier of IUnknown, which IInterface shares.
  EXPECT_EQ(FindInterface(TGUID{0x00000000, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}),
            &IInterfaceTypeInfo);
  // An unknown identifier gives null and does not throw.
  EXPECT_EQ(FindInterface(TGUID{1, 2, 3, {}}), nullptr);
  const TIntfTypeData* data = GetIntfTypeData(&IStreamPersistTypeInfo);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->IntfParent, &IInterfaceTypeInfo);
  EXPECT_EQ(data->IntfFlags, TIntfFlagsBase{ifHasGuid});
  EXPECT_STREQ(data->IntfUnit, "Classes");
  // A type that is not an interface has no such data, so the answer is null.
  EXPECT_EQ(GetIntfTypeData(&typeinfo::Integer), nullptr);
}

TEST(Interfaces, TextHoldersImplementIStreamPersistAndOtherControlsDoNot) {
  TForm form(nullptr, 0);
  auto* memo = new TMemo(&form);
  auto* list = new TListBox(&form);
  auto* rich = new TRichEdit(&form);
  auto* button = new TButton(&form);
  // The casts give the three controls one common pointer type, which the list in the loop needs.
  for (TObject* holder : {static_cast<TObject*>(memo), static_cast<TObject*>(list),
                          static_cast<TObject*>(rich)}) {
    EXPECT_TRUE(SupportsInterface(holder, IStreamPersistGuid)) << holder->ClassName().toStdString();
    // A class that implements an interface counts as implementing its parent too.
    EXPECT_TRUE(Implements(holder, &IInterfaceTypeInfo));
  }
  EXPECT_FALSE(SupportsInterface(button, IStreamPersistGuid));
  // A null object is allowed and implements nothing.
  EXPECT_FALSE(Implements(nullptr, &IStreamPersistTypeInfo));
  // The nearest class's table: a rich edit streams its document, not the memo's lines.
  EXPECT_NE(GetInterfaceMethods(rich, &IStreamPersistTypeInfo),
            GetInterfaceMethods(memo, &IStreamPersistTypeInfo));
}

// The form owns the controls and the link, so the plain pointers need no deletes of their own.
class FileLinks : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Form = new TForm(nullptr, 0);
    // The names matter: the form text refers to the source by name, and FindComponent looks copies
    // up by it.
    Form->SetName(QStringLiteral("Form1"));
    Memo = new TMemo(Form);
    Memo->SetName(QStringLiteral("Memo1"));
    Memo->SetParent(Form);
    Button = new TButton(Form);
    Button->SetName(QStringLiteral("Button1"));
    Button->SetParent(Form);
    Link = new TFileLink(Form);
    Link->SetName(QStringLiteral("Link1"));
    // Only the name is set; no file exists until a test saves.
    Link->SetFileName(Dir.filePath(QStringLiteral("program.nc")));
  }
  void TearDown() override { delete Form; }

  QTemporaryDir Dir;
  TForm* Form = nullptr;
  TMemo* Memo = nullptr;
  TButton* Button = nullptr;
  TFileLink* Link = nullptr;
};

TEST_F(FileLinks, SourceIsAnInterfacePropertyThatRefusesWhatDoesNotImplementIt) {
  const PPropInfo info = GetPropInfo(Link, QStringLiteral("Source"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(PropKind(info), tkInterface);
  EXPECT_EQ(info->PropType, &IStreamPersistTypeInfo);
  SetInterfaceProp(Link, info, Memo);
  EXPECT_EQ(GetInterfaceProp(Link, info), Memo);
  // The refusal must come before any change: the next check finds the memo still linked.
  EXPECT_THROW(SetInterfaceProp(Link, info, Button), EInvalidCast);
  EXPECT_EQ(Link->Source().Object, Memo);
  // Asking for the interface of a property of another kind is an error, not a null.
  EXPECT_THROW(GetInterfaceProp(Link, GetPropInfo(Link, QStringLiteral("FileName"))),
               EPropertyError);
  SetInterfaceProp(Link, info, nullptr);
  EXPECT_EQ(Link->Source().Object, nullptr);
}

TEST_F(FileLinks, SaveAndLoadGoThroughTheLinkedControl) {
  Link->SetSource({Memo});
  Memo->Lines()->SetText(QStringLiteral("G0 X1\r\nG1 Y2\r\n"));
  Link->Save();
  QFile file(Link->FileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("G0 X1\r\nG1 Y2\r\n"));
  // Closed before the link loads the same file below.
  file.close();
  auto* list = new TListBox(Form);
  list->SetParent(Form);
  // What one control saved is loaded into another; the file is the only thing they share. Its two
  // lines become items 0 and 1.
  Link->SetSource({list});
  Link->Load();
  EXPECT_EQ(list->Items()->Count(), 2);
  EXPECT_EQ(list->Items()->Strings(1), QStringLiteral("G1 Y2"));
}

TEST_F(FileLinks, WithoutASourceOrAFileNothingIsLost) {
  // Without a source Save throws before it touches the disk, so no file is left behind.
  EXPECT_THROW(Link->Save(), EInvalidOperation);
  EXPECT_THROW(Link->Load(), EInvalidOperation);
  EXPECT_FALSE(QFile::exists(Link->FileName()));
  Link->SetSource({Memo});
  Memo->Lines()->SetText(QStringLiteral("kept"));
  Link->SetFileName(Dir.filePath(QStringLiteral("missing.nc")));
  // The missing file must be noticed before the control is cleared, or the text in the memo would
  // be gone.
  EXPECT_THROW(Link->Load(), Exception);
  EXPECT_EQ(Memo->Lines()->Strings(0), QStringLiteral("kept"));
}

TEST_F(FileLinks, ALinkedControlThatGoesLeavesNoLink) {
  Link->SetSource({Memo});
  // Deleted ahead of its form; the link must let go of it rather than keep a dangling pointer.
  delete Memo;
  EXPECT_EQ(Link->Source().Object, nullptr);
  EXPECT_THROW(Link->Save(), EInvalidOperation);
}

TEST_F(FileLinks, TheLinkIsWrittenAndReadWithItsForm) {
  RegisterStdControls();
  Link->SetSource({Memo});
  const QByteArray text = WriteFormText(Form);
  EXPECT_TRUE(text.contains("    Source = Memo1\r\n")) << text.toStdString();
  TForm copy(nullptr, 0);
  ReadForm(&copy, text);
  auto* link = As<TFileLink>(copy.FindComponent(QStringLiteral("Link1")));
  ASSERT_NE(link, nullptr);
  // The name resolves within the form being read: the link points to the copy's own memo, not to
  // the one it was written from.
  EXPECT_EQ(link->Source().Object, copy.FindComponent(QStringLiteral("Memo1")));
  // A form that names a control without the interface does not load it as the source.
  QByteArray wrong = text;
  // Button1 exists in the form, so the name itself resolves and only the missing interface can
  // cause the refusal.
  wrong.replace("Source = Memo1", "Source = Button1");
  TForm refused(nullptr, 0);
  try {
    ReadForm(&refused, wrong);
    // Reached only if the form was read without an exception. The message is checked too, so the
    // catch is written out.
    FAIL() << "read";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("Invalid property value")))
        << e.Message().toStdString();
  }
}

}  // namespace
}  // namespace orv
