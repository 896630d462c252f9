#pragma once
// The printer and its dialogs on Qt's print support, which lives in a module of its own
// (orv_print_support.so beside the program) that the program loads when it first prints: Qt's
// print support library resolves all it imports when it is loaded, which no start should pay
// for. The module uses Qt alone; this header is all the program and the module share.

#include "platform/rtl/modules.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class QPagedPaintDevice;
class QWidget;

namespace orv::print {

// What a printer prints with; PrinterName is unused for PDF output.
struct TPrintSettings {
  int Resolution = 600;
  bool Landscape = false;
  int Copies = 1;
  QString Title;
  bool Pdf = true;
  QString PrinterName;
};

// The print dialog's choices: the first group goes in, the rest comes back when accepted.
struct TPrintChoice {
  int MinPage = 0, MaxPage = 0;
  bool OfferPageRange = false, OfferSelection = false, OfferPrintToFile = true;
  int Copies = 1;
  bool Collate = false;
  int FromPage = 0, ToPage = 0;
  enum TRange { AllPages, Selection, PageRange } Range = AllPages;
  bool PrintToFile = false;
};

// A printer: its pages are a paged paint device.
class TPrintDevice {
public:
  virtual ~TPrintDevice() = default;
  virtual QPagedPaintDevice* Device() = 0;
  virtual void Configure(const TPrintSettings& Settings) = 0;
  virtual void SetOutputFileName(const QString& FileName) = 0;
  virtual void Abort() = 0;
  // The modal dialogs on this printer; false when cancelled.
  virtual bool ExecPrintDialog(TPrintChoice& Choice, QWidget* Parent) = 0;
  virtual bool ExecPageSetupDialog(QWidget* Parent) = 0;
};

class TPrintSupport {
public:
  virtual QStringList AvailablePrinterNames() = 0;
  virtual QString DefaultPrinterName() = 0;
  // A new printer, the caller's to delete.
  virtual TPrintDevice* NewPrinter() = 0;

protected:
  ~TPrintSupport() = default;
};

// The interface the program and the module were built with: raise PrintSupportVersion with any
// change to the classes above.
inline constexpr std::uint64_t PrintSupportVersion = 2;
inline constexpr std::uint64_t PrintSupportInterface =
    InterfaceNumber(PrintSupportVersion, sizeof(TPrintSettings), sizeof(TPrintChoice));

// The module's file and its one entry.
inline constexpr const char* PrintSupportModule = "orv_print_support.so";
inline constexpr const char* PrintSupportEntry = "OrvPrintSupport";
using TPrintSupportEntry = TInterfaceEntry<TPrintSupport>;

// The module beside the program, loaded on the first call. EPrinter when it cannot be loaded.
TPrintSupport& PrintSupport();
// Loads the module at APath (it stays for the process).
TPrintSupport& LoadPrintSupport(const QString& APath);

}  // namespace orv::print
