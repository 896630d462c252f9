#pragma once
// The printer: a canvas on pages of a print job, on Qt's printer (print_support.h). Besides the machine's printers
// there is always a PDF printer ("Print to PDF"), which writes the job to OutputFileName (or to
// Title.pdf in the documents folder); it is the default when the machine has no printer.

#include "platform/gui/graphics.h"
#include "platform/rtl/exceptions.h"

#include <QStringList>
#include <memory>

class QPagedPaintDevice;

namespace orv {

class TStrings;

namespace print {
class TPrintDevice;
}

ORV_DECLARE_EXCEPTION(EPrinter, Exception)

ORV_ENUM(TPrinterOrientation, poPortrait, poLandscape)
ORV_ENUM(TPrinterState, psNoHandle, psHandleIC, psHandleDC)
ORV_ENUM(TPrinterCapability, pcCopies, pcOrientation, pcCollation)
using TPrinterCapabilities = TSet<TPrinterCapability>;

class TPrinter : public TObject {
  ORV_CLASS(TPrinter, TObject)
public:
  TPrinter();
  ~TPrinter() override;

  // A new job. EPrinter "Printing in progress" while one runs.
  void BeginDoc();
  // Ends the job and writes it. EPrinter "Printer is not currently printing" outside a job.
  void EndDoc();
  void NewPage();
  // Drops the job: nothing is written.
  void Abort();
  bool Aborted() const { return FAborted; }
  bool Printing() const { return FPrinting; }
  int PageNumber() const { return FPageNumber; }

  // The page canvas; its font's PixelsPerInch is the printer's resolution.
  TCanvas* Canvas();
  // Printable area in device pixels.
  int PageWidth();
  int PageHeight();
  // Device resolution (dots per inch).
  int Resolution() const { return FResolution; }
  void SetResolution(int Value);

  TPrinterOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TPrinterOrientation Value);
  int Copies() const { return FCopies; }
  void SetCopies(int Value);
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  // The file the PDF printer writes; empty: Title.pdf in the documents folder.
  const String& OutputFileName() const { return FOutputFileName; }
  void SetOutputFileName(const String& Value) { FOutputFileName = Value; }

  // Printer names, the PDF printer last. PrinterIndex -1 selects the default printer.
  const QStringList& Printers() const { return FPrinters; }
  int PrinterIndex() const { return FPrinterIndex; }
  // EPrinter "Printer selected is not valid" for an index outside the list.
  void SetPrinterIndex(int Value);
  bool PrintingToPDF() const;
  // Font families the printer can use.
  QStringList Fonts() const;
  TPrinterCapabilities Capabilities() const { return {pcCopies, pcOrientation, pcCollation}; }
  TPrinterState State() const { return FPrinting ? psHandleDC : psNoHandle; }
  int Handle() { return ObjectToHandle(this); }
  void Refresh();

  // The printer's pages and its dialogs.
  QPagedPaintDevice* PageDevice() const;
  print::TPrintDevice* PrintDevice() const { return FPrinter.get(); }

  static String PdfPrinterName() { return QStringLiteral("Print to PDF"); }

private:
  void CheckPrinting(bool Value);
  void ConfigurePrinter();
  std::unique_ptr<print::TPrintDevice> FPrinter;
  std::unique_ptr<TCanvas> FCanvas;
  QStringList FPrinters;
  int FPrinterIndex = -1;
  int FResolution = 600;
  TPrinterOrientation FOrientation = poPortrait;
  int FCopies = 1;
  String FTitle;
  String FOutputFileName;
  bool FPrinting = false;
  bool FAborted = false;
  int FPageNumber = 0;
};

// The process's printer object (made on first use; EPrinter when printing cannot be loaded) and
// replacing it.
TPrinter* Printer();
TPrinter* SetPrinter(TPrinter* NewPrinter);

}  // namespace orv
