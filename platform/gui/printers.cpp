// The printer on the print support module; PDF output through a temporary file renamed at the
// end of the job.

#include "platform/gui/printers.h"

#include "platform/gui/print_support.h"
#include "platform/rtl/modules.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStandardPaths>
#include <cstdio>

namespace orv {

ORV_IMPLEMENT_CLASS(TPrinter, "Printers")

namespace {

// Draws on the pages of the printer's running job.
class TPrinterCanvas : public TCanvas {
public:
  TPrinterCanvas() = default;
  void Open(QPagedPaintDevice* device) {
    auto painter = std::make_unique<QPainter>();
    // The painter is handed to the canvas after begin succeeds; when it fails, the throw destroys
    // the painter and the canvas keeps what it had.
    if (!painter->begin(device))
      throw EPrinter(QStringLiteral("Printer selected is not valid"));
    SetOwnPainter(std::move(painter));
  }
  void Finish() { DestroyHandle(); }
};

TPrinter* GPrinter = nullptr;

// The temporary file lies beside the target, as in report.pdf.part for report.pdf, so the rename
// in EndDoc stays within one folder.
String TempName(const String& target) { return target + QStringLiteral(".part"); }

}  // namespace

// FPrinterIndex is still -1 here, so the first configuration takes the machine's default printer,
// or PDF when there is none.
TPrinter::TPrinter() : FPrinter(print::PrintSupport().NewPrinter()) {
  FPrinters = print::PrintSupport().AvailablePrinterNames();
  FPrinters.append(PdfPrinterName());
  ConfigurePrinter();
}

TPrinter::~TPrinter() {
  // A job still running is dropped, which ends its painter before the device is destroyed and
  // removes the temporary file.
  if (FPrinting) Abort();
}

// Value is the state the caller needs: true throws when idle, false throws during a job.
void TPrinter::CheckPrinting(bool Value) {
  if (FPrinting == Value) return;
  throw EPrinter(Value ? QStringLiteral("Printer is not currently printing")
                       : QStringLiteral("Printing in progress"));
}

bool TPrinter::PrintingToPDF() const {
  // SetPrinterIndex and Refresh keep the index inside the list. With two machine printers the list
  // has three names, and index 2 is the PDF printer.
  if (FPrinterIndex >= 0) return FPrinters[FPrinterIndex] == PdfPrinterName();
  return print::PrintSupport().DefaultPrinterName().isEmpty();
}

// Hands the whole set of settings to the device each time, so a setter just changes its field and
// calls this.
void TPrinter::ConfigurePrinter() {
  print::TPrintSettings settings;
  settings.Resolution = FResolution;
  settings.Landscape = FOrientation == poLandscape;
  settings.Copies = FCopies;
  settings.Title = FTitle;
  settings.Pdf = PrintingToPDF();
  if (!settings.Pdf)
    settings.PrinterName = FPrinterIndex >= 0 ? FPrinters[FPrinterIndex]
                                              : print::PrintSupport().DefaultPrinterName();
  FPrinter->Configure(settings);
}

QPagedPaintDevice* TPrinter::PageDevice() const { return FPrinter->Device(); }

void TPrinter::SetPrinterIndex(int Value) {
  CheckPrinting(false);
  if (Value < -1 || Value >= FPrinters.size())
    throw EPrinter(QStringLiteral("Printer selected is not valid"));
  FPrinterIndex = Value;
  ConfigurePrinter();
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  CheckPrinting(false);
  FOrientation = Value;
  ConfigurePrinter();
}

void TPrinter::SetCopies(int Value) {
  CheckPrinting(false);
  FCopies = std::max(1, Value);
  ConfigurePrinter();
}

void TPrinter::SetResolution(int Value) {
  CheckPrinting(false);
  FResolution = std::max(72, Value);
  ConfigurePrinter();
}

void TPrinter::Refresh() {
  CheckPrinting(false);
  FPrinters = print::PrintSupport().AvailablePrinterNames();
  FPrinters.append(PdfPrinterName());
  // An index past the end of the shorter list falls back to the default: index 3 in a list that
  // now has two names becomes -1.
  if (FPrinterIndex >= FPrinters.size()) FPrinterIndex = -1;
  ConfigurePrinter();
}

TCanvas* TPrinter::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TPrinterCanvas>();
    // The size is read before the resolution changes and set again after it, so the font keeps its
    // points: 10 points at 600 dots per inch are about 83 pixels.
    const int size = FCanvas->Font()->Size();
    FCanvas->Font()->SetPixelsPerInch(FResolution);
    FCanvas->Font()->SetSize(size);
  }
  return FCanvas.get();
}

// Measured at the resolution given to the device, outside a job too; a printable width of 8 inches
// at 600 gives 4800.
int TPrinter::PageWidth() { return PageDevice()->pageLayout().paintRectPixels(FResolution).width(); }
int TPrinter::PageHeight() {
  return PageDevice()->pageLayout().paintRectPixels(FResolution).height();
}

QStringList TPrinter::Fonts() const { return QFontDatabase::families(); }

void TPrinter::BeginDoc() {
  CheckPrinting(false);
  // SetTitle stores the title without configuring, so the device gets it here.
  ConfigurePrinter();
  FAborted = false;
  if (PrintingToPDF()) {
    String target = FOutputFileName;
    if (target.isEmpty())
      target = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
               QLatin1Char('/') + (FTitle.isEmpty() ? QStringLiteral("Document") : FTitle) +
               QStringLiteral(".pdf");
    // Qt picks PDF by itself just for names ending in .pdf; with .part the output depends on the
    // format ConfigurePrinter has already set.
    FPrinter->SetOutputFileName(TempName(target));
    // EndDoc and Abort derive the temporary name from this field, so a target made from the title
    // must be stored.
    FOutputFileName = target;
  }
  TCanvas* canvas = Canvas();
  canvas->Font()->SetPixelsPerInch(FResolution);
  static_cast<TPrinterCanvas*>(canvas)->Open(PageDevice());
  canvas->Refresh();
  // Set after the last step that can throw, so a failed start leaves the printer idle.
  FPrinting = true;
  FPageNumber = 1;
}

void TPrinter::NewPage() {
  CheckPrinting(true);
  // A failed page throws before the count goes up.
  if (!PageDevice()->newPage()) throw EPrinter(QStringLiteral("Printer selected is not valid"));
  FCanvas->Refresh();
  ++FPageNumber;
}

void TPrinter::EndDoc() {
  CheckPrinting(true);
  // The painter must end first: Qt completes the PDF when painting ends, and the rename needs the
  // complete file. The job state is cleared next, so the printer is idle even if the rename fails.
  static_cast<TPrinterCanvas*>(FCanvas.get())->Finish();
  FPrinting = false;
  FPageNumber = 0;
  if (PrintingToPDF()) {
    // The whole document replaces the target at once, or the target stays as it was.
    const String temp = TempName(FOutputFileName);
    // std::rename replaces an existing target in one step, where QFile::rename refuses to
    // overwrite.
    if (std::rename(QFile::encodeName(temp).constData(),
                    QFile::encodeName(FOutputFileName).constData()) != 0) {
      QFile::remove(temp);
      throw EPrinter(QStringLiteral("Cannot create file \"%1\"").arg(FOutputFileName));
    }
  }
}

void TPrinter::Abort() {
  CheckPrinting(true);
  // The device is aborted before the painter ends, as ending it first would complete the job. The
  // temporary file goes last, once nothing paints to it.
  FPrinter->Abort();
  static_cast<TPrinterCanvas*>(FCanvas.get())->Finish();
  if (PrintingToPDF()) QFile::remove(TempName(FOutputFileName));
  FPrinting = false;
  FAborted = true;
  FPageNumber = 0;
}

namespace print {

TPrintSupport& LoadPrintSupport(const QString& APath) {
  return LoadInterfaceModule<TPrintSupportEntry>(
      APath, PrintSupportEntry, PrintSupportInterface, [&APath](const QString& AReason) {
        throw EPrinter(QStringLiteral("Cannot print: the print support (%1) failed to load: %2")
                           .arg(APath, AReason));
      });
}

// A failed load is tried again on the next call.
TPrintSupport& PrintSupport() {
  // C++ leaves a static uninitialised when its initialiser throws, which is what makes the retry
  // work; after a success the same reference is returned.
  static TPrintSupport& support = LoadPrintSupport(
      ProgramFolder() + QLatin1Char('/') + QLatin1String(PrintSupportModule));
  return support;
}

}  // namespace print

TPrinter* Printer() {
  // If the constructor throws, GPrinter stays null and the next call tries again.
  if (!GPrinter) GPrinter = new TPrinter;
  return GPrinter;
}

// The old printer is returned undeleted, for the caller to keep or delete. After a null, Printer()
// makes a new one.
TPrinter* SetPrinter(TPrinter* NewPrinter) {
  TPrinter* old = GPrinter;
  GPrinter = NewPrinter;
  return old;
}

}  // namespace orv
