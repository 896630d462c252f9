// The printer and its dialogs on Qt's print support: the module the program loads when it first
// prints.

#include "platform/gui/print_support.h"
#include "platform/rtl/modules.h"

#include <QDir>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace orv::print {

namespace {

// Settings, dialogs and painting share the one QPrinter held here, so what a dialog changes is
// what the next job prints with, until Configure sets that property again.
class TQtPrintDevice final : public TPrintDevice {
public:
  TQtPrintDevice() : FPrinter(QPrinter::HighResolution) {}

  QPagedPaintDevice* Device() override { return &FPrinter; }

  void Configure(const TPrintSettings& Settings) override {
    FPrinter.setResolution(Settings.Resolution);
    FPrinter.setPageOrientation(Settings.Landscape ? QPageLayout::Landscape
                                                   : QPageLayout::Portrait);
    FPrinter.setCopyCount(Settings.Copies);
    FPrinter.setDocName(Settings.Title);
    if (Settings.Pdf) {
      FPrinter.setOutputFormat(QPrinter::PdfFormat);
    } else {
      // The format is set before the name because both steer Qt's choice of print engine: an empty
      // printer name would turn the printer back to PDF output.
      FPrinter.setOutputFormat(QPrinter::NativeFormat);
      FPrinter.setPrinterName(Settings.PrinterName);
    }
  }

  void SetOutputFileName(const QString& FileName) override {
    FPrinter.setOutputFileName(FileName);
  }

  void Abort() override { FPrinter.abort(); }

  bool ExecPrintDialog(TPrintChoice& Choice, QWidget* Parent) override {
    QPrintDialog dialog(&FPrinter, Parent);
    dialog.setMinMax(Choice.MinPage, Choice.MaxPage);
    // Pages count from 1, so a FromPage of 0 means that no range is preset.
    if (Choice.FromPage > 0) dialog.setFromTo(Choice.FromPage, Choice.ToPage);
    QAbstractPrintDialog::PrintDialogOptions options;
    if (Choice.OfferPageRange) options |= QAbstractPrintDialog::PrintPageRange;
    if (Choice.OfferSelection) options |= QAbstractPrintDialog::PrintSelection;
    if (Choice.OfferPrintToFile) options |= QAbstractPrintDialog::PrintToFile;
    options |= QAbstractPrintDialog::PrintCollateCopies;
    // Replaces Qt's whole option set, so a choice that was not offered is switched off even where
    // Qt has it on by default.
    dialog.setOptions(options);
    // The dialog offers printing to a file as a printer: one with a file name starts there.
    if (Choice.PrintToFile && FPrinter.outputFileName().isEmpty())
      FPrinter.setOutputFileName(QDir::current().absoluteFilePath(QStringLiteral("print.pdf")));
    FPrinter.setCopyCount(std::max(1, Choice.Copies));
    FPrinter.setCollateCopies(Choice.Collate);
    // On cancel Choice stays as it came in.
    if (dialog.exec() != QDialog::Accepted) return false;
    // The dialog stores its answers in the printer, so they are read from there; the kind of range
    // alone comes from the dialog.
    Choice.Copies = FPrinter.copyCount();
    Choice.Collate = FPrinter.collateCopies();
    Choice.FromPage = FPrinter.fromPage();
    Choice.ToPage = FPrinter.toPage();
    switch (dialog.printRange()) {
      case QAbstractPrintDialog::Selection: Choice.Range = TPrintChoice::Selection; break;
      case QAbstractPrintDialog::PageRange: Choice.Range = TPrintChoice::PageRange; break;
      default: Choice.Range = TPrintChoice::AllPages; break;
    }
    // Mirrors the start of the dialog: a file name on the printer is what marks printing to a
    // file.
    Choice.PrintToFile = !FPrinter.outputFileName().isEmpty();
    return true;
  }

  bool ExecPageSetupDialog(QWidget* Parent) override {
    QPageSetupDialog dialog(&FPrinter, Parent);
    return dialog.exec() == QDialog::Accepted;
  }

private:
  QPrinter FPrinter;
};

class TQtPrintSupport final : public TPrintSupport {
public:
  QStringList AvailablePrinterNames() override { return QPrinterInfo::availablePrinterNames(); }
  QString DefaultPrinterName() override { return QPrinterInfo::defaultPrinterName(); }
  // The caller deletes the device through TPrintDevice's virtual destructor, whose code is in this
  // module, so the module must stay loaded as long as a device lives.
  TPrintDevice* NewPrinter() override { return new TQtPrintDevice; }
};

}  // namespace

}  // namespace orv::print

// The program looks this entry up by name, so it must match PrintSupportEntry; extern "C" keeps
// the name unmangled and the visibility attribute exports it.
extern "C" __attribute__((visibility("default"))) orv::print::TPrintSupport* OrvPrintSupport(
    std::uint64_t AProgramInterface, std::uint64_t* AModuleInterface) {
  return orv::ServeInterfaceModule<orv::print::TQtPrintSupport>(AProgramInterface, AModuleInterface,
                                                   orv::print::PrintSupportInterface);
}
