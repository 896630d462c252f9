// The printer on QPrinter; PDF output through a temporary file renamed at the end of the job.

#include "platform/gui/printers.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <cstdio>

namespace orv {

ORV_IMPLEMENT_CLASS(TPrinter, "Printers")

namespace {

// Draws on the pages of the printer's running job.
class TPrinterCanvas : public TCanvas {
public:
  TPrinterCanvas() = default;
  void Open(QPrinter* device) {
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(device))
      throw EPrinter(QStringLiteral("Printer selected is not valid"));
    SetOwnPainter(std::move(painter));
  }
  void Finish() { DestroyHandle(); }
};

TPrinter* GPrinter = nullptr;

String TempName(const String& target) { return target + QStringLiteral(".part"); }

}  // namespace

TPrinter::TPrinter() : FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  FPrinters = QPrinterInfo::availablePrinterNames();
  FPrinters.append(PdfPrinterName());
  ConfigurePrinter();
}

TPrinter::~TPrinter() {
  if (FPrinting) Abort();
}

void TPrinter::CheckPrinting(bool Value) {
  if (FPrinting == Value) return;
  throw EPrinter(Value ? QStringLiteral("Printer is not currently printing")
                       : QStringLiteral("Printing in progress"));
}

bool TPrinter::PrintingToPDF() const {
  if (FPrinterIndex >= 0) return FPrinters[FPrinterIndex] == PdfPrinterName();
  return QPrinterInfo::defaultPrinterName().isEmpty();
}

void TPrinter::ConfigurePrinter() {
  FPrinter->setResolution(FResolution);
  FPrinter->setPageOrientation(FOrientation == poLandscape ? QPageLayout::Landscape
                                                           : QPageLayout::Portrait);
  FPrinter->setCopyCount(FCopies);
  FPrinter->setDocName(FTitle);
  if (PrintingToPDF()) {
    FPrinter->setOutputFormat(QPrinter::PdfFormat);
  } else {
    FPrinter->setOutputFormat(QPrinter::NativeFormat);
    FPrinter->setPrinterName(FPrinterIndex >= 0 ? FPrinters[FPrinterIndex]
                                                : QPrinterInfo::defaultPrinterName());
  }
}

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
  FPrinters = QPrinterInfo::availablePrinterNames();
  FPrinters.append(PdfPrinterName());
  if (FPrinterIndex >= FPrinters.size()) FPrinterIndex = -1;
  ConfigurePrinter();
}

TCanvas* TPrinter::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TPrinterCanvas>();
    const int size = FCanvas->Font()->Size();
    FCanvas->Font()->SetPixelsPerInch(FResolution);
    FCanvas->Font()->SetSize(size);
  }
  return FCanvas.get();
}

int TPrinter::PageWidth() { return FPrinter->pageLayout().paintRectPixels(FResolution).width(); }
int TPrinter::PageHeight() {
  return FPrinter->pageLayout().paintRectPixels(FResolution).height();
}

QStringList TPrinter::Fonts() const { return QFontDatabase::families(); }

void TPrinter::BeginDoc() {
  CheckPrinting(false);
  ConfigurePrinter();
  FAborted = false;
  if (PrintingToPDF()) {
    String target = FOutputFileName;
    if (target.isEmpty())
      target = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
               QLatin1Char('/') + (FTitle.isEmpty() ? QStringLiteral("Document") : FTitle) +
               QStringLiteral(".pdf");
    FPrinter->setOutputFileName(TempName(target));
    FOutputFileName = target;
  }
  TCanvas* canvas = Canvas();
  canvas->Font()->SetPixelsPerInch(FResolution);
  static_cast<TPrinterCanvas*>(canvas)->Open(FPrinter.get());
  canvas->Refresh();
  FPrinting = true;
  FPageNumber = 1;
}

void TPrinter::NewPage() {
  CheckPrinting(true);
  if (!FPrinter->newPage()) throw EPrinter(QStringLiteral("Printer selected is not valid"));
  FCanvas->Refresh();
  ++FPageNumber;
}

void TPrinter::EndDoc() {
  CheckPrinting(true);
  static_cast<TPrinterCanvas*>(FCanvas.get())->Finish();
  FPrinting = false;
  FPageNumber = 0;
  if (PrintingToPDF()) {
    // The whole document replaces the target at once, or the target stays as it was.
    const String temp = TempName(FOutputFileName);
    if (std::rename(QFile::encodeName(temp).constData(),
                    QFile::encodeName(FOutputFileName).constData()) != 0) {
      QFile::remove(temp);
      throw EPrinter(QStringLiteral("Cannot create file \"%1\"").arg(FOutputFileName));
    }
  }
}

void TPrinter::Abort() {
  CheckPrinting(true);
  FPrinter->abort();
  static_cast<TPrinterCanvas*>(FCanvas.get())->Finish();
  if (PrintingToPDF()) QFile::remove(TempName(FOutputFileName));
  FPrinting = false;
  FAborted = true;
  FPageNumber = 0;
}

TPrinter* Printer() {
  if (!GPrinter) GPrinter = new TPrinter;
  return GPrinter;
}

TPrinter* SetPrinter(TPrinter* NewPrinter) {
  TPrinter* old = GPrinter;
  GPrinter = NewPrinter;
  return old;
}

}  // namespace orv
