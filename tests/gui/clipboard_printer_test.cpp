// The clipboard's formats round trip; the printer writes PDF pages.

#include "platform/classes/streams.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/images.h"
#include "platform/gui/print_support.h"
#include "platform/gui/printers.h"
#include "platform/rtl/modules.h"
#include "platform/rtl/textcodec.h"
#include "tests/module_load_errors.h"
#include "tools/build_paths.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace orv;

namespace {

// A component with a child, to copy through the clipboard.
class TClipItem : public TComponent {
  ORV_CLASS(TClipItem, TComponent)
public:
  // Without an owner the item can live on a test's stack, since nothing else will delete it.
  explicit TClipItem(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) { FCaption = Value; }

private:
  String FCaption;
};

}  // namespace

// Publishing Caption through its getter and setter is what lets it travel with the component: the
// paste makes a new object, and the test reads "copied" back from that one.
ORV_IMPLEMENT_PUBLISHED(TClipItem, "ClipboardTest", ORV_PROPERTY(Caption, Caption, SetCaption))

namespace {

TEST(Clipboard, TextRoundTrip) {
  Clipboard()->SetAsText(QStringLiteral("G01 X10 Y20\r\nM30"));
  EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("G01 X10 Y20\r\nM30"));
  // The size counts the closing null as well, so a buffer of 4 yields the three characters "G01".
  EXPECT_EQ(Clipboard()->GetTextBuf(4), QStringLiteral("G01"));
  Clipboard()->Clear();
  EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
  // Reading text that is not there gives an empty string, not an exception.
  EXPECT_EQ(Clipboard()->AsText(), String());
}

TEST(Clipboard, RegisteredFormatsTravelBesideTheText) {
  const uint16_t custom = RegisterClipboardFormat(QStringLiteral("Orvantis Test Format"));
  // Registered formats start at 0xC000, above the predefined ones such as CF_TEXT.
  EXPECT_GE(custom, 0xC000);
  // Names are matched without regard to case, so this gives the same number back, and the spelling
  // registered first is the one kept.
  EXPECT_EQ(RegisterClipboardFormat(QStringLiteral("orvantis test FORMAT")), custom);
  EXPECT_EQ(GetClipboardFormatName(custom), QStringLiteral("Orvantis Test Format"));
  const uint16_t rtf = RegisterClipboardFormat(QStringLiteral("Rich Text Format"));
  EXPECT_EQ(ClipboardFormatMimeType(rtf), QStringLiteral("text/rtf"));

  // The length is given because the third byte is zero: taken as a C string, the payload would end
  // after two bytes. Four escaped bytes and seven letters make 11.
  const QByteArray payload("\x01\x02\x00\xFFpayload", 11);
  // Between Open and Close the additions gather side by side. All three formats have to be there
  // afterwards, each with its own data.
  Clipboard()->Open();
  Clipboard()->SetAsText(QStringLiteral("plain"));
  Clipboard()->SetAsBytes(custom, payload);
  Clipboard()->SetAsBytes(rtf, QByteArray("{\\rtf1 plain}"));
  Clipboard()->Close();
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("plain"));
  EXPECT_EQ(Clipboard()->AsBytes(custom), payload);
  EXPECT_EQ(Clipboard()->AsBytes(rtf), QByteArray("{\\rtf1 plain}"));
  // The formats are searched for and not compared as a list, so neither their order nor further
  // formats beside them matter.
  std::vector<uint16_t> formats;
  for (int i = 0; i < Clipboard()->FormatCount(); ++i) formats.push_back(Clipboard()->Formats(i));
  EXPECT_NE(std::find(formats.begin(), formats.end(), custom), formats.end());
  EXPECT_NE(std::find(formats.begin(), formats.end(), CF_TEXT), formats.end());

  // Without Open, one addition replaces everything.
  Clipboard()->SetAsBytes(custom, QByteArray("alone"));
  EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_EQ(Clipboard()->AsBytes(custom), QByteArray("alone"));
  // This number was never registered and lies below 0xC000, so data under it is refused.
  EXPECT_THROW(Clipboard()->SetAsBytes(0x7777, QByteArray("x")), EInvalidOperation);
}

TEST(Clipboard, PicturesAndComponents) {
  TBitmap bitmap(6, 4);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(Rect(0, 0, 6, 4));
  Clipboard()->Assign(&bitmap);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  TPicture picture;
  picture.Assign(Clipboard());
  ASSERT_NE(picture.Graphic(), nullptr);
  EXPECT_EQ(picture.Width(), 6);
  // A pixel inside the filled area: the colour comes back exactly, not merely the size.
  EXPECT_EQ(picture.Bitmap()->Canvas()->Pixels(3, 2), clRed);

  // Registered before the paste, which has to create a TClipItem although the call does not name
  // the type.
  RegisterClass(TClipItem::StaticClass());
  TClipItem item;
  item.SetName(QStringLiteral("Item1"));
  item.SetCaption(QStringLiteral("copied"));
  Clipboard()->SetComponent(&item);
  TComponent owner;
  // The pasted component belongs to owner and is freed with it. Its name can equal that of the
  // copied item because the two do not share an owner.
  TComponent* pasted = Clipboard()->GetComponent(&owner, nullptr);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->Owner(), &owner);
  EXPECT_EQ(pasted->Name(), QStringLiteral("Item1"));
  EXPECT_EQ(static_cast<TClipItem*>(pasted)->Caption(), QStringLiteral("copied"));
  Clipboard()->SetAsText(QStringLiteral("no component"));
  // Text has replaced the component, and finding none is answered with null, not with an
  // exception.
  EXPECT_EQ(Clipboard()->GetComponent(&owner, nullptr), nullptr);
}

// Counts the page objects in the raw bytes of the file. The lookahead keeps "/Type /Pages", the
// node that holds the page tree, from being counted as a page. Latin-1 turns each byte into one
// character, so binary streams do no harm. It works as long as the page dictionaries are not
// inside compressed object streams.
int PdfPageCount(const QByteArray& pdf) {
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
  return int(QString::fromLatin1(pdf).count(page));
}

TEST(Printer, ThreePagesMakeAThreePagePdf) {
  QTemporaryDir dir;
  TPrinter printer;
  EXPECT_EQ(printer.Printers().last(), TPrinter::PdfPrinterName());
  // The PDF printer is the last in the list, so its index is the count less one.
  printer.SetPrinterIndex(int(printer.Printers().size()) - 1);
  const String file = dir.filePath(QStringLiteral("three.pdf"));
  printer.SetOutputFileName(file);
  printer.SetTitle(QStringLiteral("Three pages"));
  printer.BeginDoc();
  EXPECT_TRUE(printer.Printing());
  EXPECT_EQ(printer.PageNumber(), 1);
  // A running job refuses a second start and a change of its page setup.
  EXPECT_THROW(printer.BeginDoc(), EPrinter);
  EXPECT_THROW(printer.SetOrientation(poLandscape), EPrinter);
  for (int page = 1; page <= 3; ++page) {
    // BeginDoc has opened page 1 already, so three pages take two calls of NewPage.
    if (page > 1) printer.NewPage();
    printer.Canvas()->TextOut(100, 100, QStringLiteral("Page %1").arg(page));
    printer.Canvas()->Rectangle(100, 300, printer.PageWidth() - 100, 600);
  }
  EXPECT_EQ(printer.PageNumber(), 3);
  EXPECT_FALSE(QFile::exists(file));  // written only when the job ends
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(PdfPageCount(ReadFileBytes(file)), 3);
  // With the job ended there is no page to follow and nothing to end.
  EXPECT_THROW(printer.NewPage(), EPrinter);
  EXPECT_THROW(printer.EndDoc(), EPrinter);
}

TEST(Printer, FontsKeepTheirPointSizeAtThePrintersResolution) {
  TPrinter printer;
  printer.SetResolution(600);
  TCanvas* canvas = printer.Canvas();
  canvas->Font()->SetSize(10);
  // 10 points at 600 DPI are 10 * 600 / 72 = 83.3 pixels, rounded to 83. The minus sign marks a
  // character height without the internal leading.
  EXPECT_EQ(canvas->Font()->Height(), -83);
  EXPECT_GT(printer.PageWidth(), 4000);  // A4 or Letter at 600 DPI
}

TEST(Printer, AbortWritesNothing) {
  QTemporaryDir dir;
  TPrinter printer;
  printer.SetPrinterIndex(int(printer.Printers().size()) - 1);
  const String file = dir.filePath(QStringLiteral("aborted.pdf"));
  printer.SetOutputFileName(file);
  printer.BeginDoc();
  printer.Canvas()->TextOut(10, 10, QStringLiteral("dropped"));
  printer.Abort();
  EXPECT_TRUE(printer.Aborted());
  EXPECT_FALSE(printer.Printing());
  EXPECT_FALSE(QFile::exists(file));
  // The folder has to be empty, so a leftover under another name would fail the test too.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  // The job is over by now, so it is the index out of range that is refused, not a change during
  // printing.
  EXPECT_THROW(printer.SetPrinterIndex(99), EPrinter);
}

// Printing without its module is an error that names the module and why, not a crash.
TEST(Printer, AModuleThatCannotLoadIsAClearError) {
  testing_support::ExpectModuleLoadErrors<EPrinter>(
      "orv_print_support.so", "OrvPrintSupport", "ORV_PRINT_MODULE_OLDER",
      "ORV_PRINT_MODULE_OTHER", QStringLiteral("Cannot print: the print support (%1) failed to load: "),
      [](const String& APath) { print::LoadPrintSupport(APath); });
  // The build puts the module beside the programs.
  EXPECT_NO_THROW(print::PrintSupport());
}

// A module that lacks the entry does not stay loaded; retries would pile up otherwise.
TEST(Printer, AModuleWithoutTheEntryIsUnloadedAgain) {
  const QByteArray path = QFile::encodeName(build::Path("ORV_PRINT_MODULE_SPARE"));
  // With RTLD_NOLOAD dlopen loads nothing and returns a handle just when the module is in the
  // process already. Null here is the precondition for the same check at the end to mean anything.
  ASSERT_EQ(dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD), nullptr);
  try {
    LoadModule(QFile::decodeName(path), "NoSuchEntry");
    // ADD_FAILURE does not leave the test, so the check for unloading still runs.
    ADD_FAILURE() << "loaded";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("NoSuchEntry"))) << e.Message().toStdString();
  }
  // Null again: the failed load has given back its handle.
  EXPECT_EQ(dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

}  // namespace
