// The Windows routines of modules, images, help and clipboard listeners on this platform's
// stand-ins: shared libraries through the foreign-call layer, images and metafiles of the
// Graphics library, the HTML help through the desktop's opener, clipboard changes from Qt.

#include "bindings/libraries/sysutils_platform.h"
#include "bindings/libraries/windows_errors.h"
#include "bindings/libraries/windows_platform.h"
#include "platform/ffi/foreign_call.h"
#include "platform/classes/strings.h"
#include "platform/gui/controls.h"
#include "platform/gui/drag.h"
#include "platform/gui/hints.h"
#include "platform/gui/images.h"
#include "platform/gui/messages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/handle_table.h"
#include "platform/rtl/native_code.h"
#include "platform/rtl/shell.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>

#include <set>

namespace orv::win {

namespace {

// ---- Modules ----

struct TModules {
  // A loaded library's name as it was found; the module itself stays loaded for the process
  // (the foreign-call layer never unloads: declared routines may still point into it).
  THandleTable<String> Handles{0x4000'0000};
  String Directory;
  bool DirectorySet = false;
};

TModules& Modules() {
  static TModules modules;
  return modules;
}

}  // namespace

int32_t LoadLibrary(const String& lpLibFileName, const char* ARoutine) {
  // A library brings native code into the process: only with the script's consent.
  CheckNativeCodeAllowed(QLatin1String(ARoutine));
  TModules& modules = Modules();
  const String name = NormalizePathDelimiters(lpLibFileName);
  QStringList candidates;
  // The directory set for loading comes first for a bare name, as on the platform.
  if (modules.DirectorySet && !modules.Directory.isEmpty() && !name.contains(u'/'))
    candidates << IncludeTrailingPathDelimiter(modules.Directory) + name;
  candidates << name;
  for (const String& candidate : candidates) {
    try {
      ForeignLibrary(candidate);
      return modules.Handles.Add(candidate);
    } catch (const Exception&) {
      // Not here: the next place, or the failure below.
    }
  }
  return Failed(ERROR_MOD_NOT_FOUND, 0);
}

bool FreeLibrary(int32_t hLibModule) {
  if (!Modules().Handles.Remove(hLibModule)) return Failed(ERROR_INVALID_HANDLE, false);
  return true;
}

bool SetDllDirectory(const String& lpPathName) {
  TModules& modules = Modules();
  modules.Directory = NormalizePathDelimiters(lpPathName);
  modules.DirectorySet = !lpPathName.isEmpty();
  return true;
}

uint32_t GetDllDirectory(uint32_t nBufferLength, String& lpBuffer) {
  const TModules& modules = Modules();
  const String directory = modules.DirectorySet ? modules.Directory : String();
  if (uint64_t(directory.size()) + 1 > nBufferLength) return uint32_t(directory.size()) + 1;
  lpBuffer = directory;
  sysutils::SetLastError(0);  // an empty directory is an answer too
  return uint32_t(directory.size());
}

// ---- Images and metafiles ----

TObject* CopyImage(int32_t h, uint32_t type, int32_t cx, int32_t cy, uint32_t flags) {
  constexpr uint32_t IMAGE_BITMAP = 0, IMAGE_ICON = 1, IMAGE_CURSOR = 2, LR_MONOCHROME = 1;
  const TClass kind = type == IMAGE_BITMAP                        ? TBitmap::StaticClass()
                      : type == IMAGE_ICON || type == IMAGE_CURSOR ? TIcon::StaticClass()
                                                                   : nullptr;
  if (!kind || cx < 0 || cy < 0) return Failed<TObject*>(ERROR_INVALID_PARAMETER, nullptr);
  auto* source = static_cast<TRasterGraphic*>(HandleToObject(h, kind));
  if (!source || source->Empty()) return Failed<TObject*>(ERROR_INVALID_HANDLE, nullptr);
  QImage image = source->Image();
  // A size of 0 keeps the source's; LR_COPYDELETEORG is not followed: the script's own
  // object is never freed behind its back.
  const QSize size(cx ? cx : image.width(), cy ? cy : image.height());
  if (size != image.size())
    image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (flags & LR_MONOCHROME)
    image = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
  TRasterGraphic* copy = type == IMAGE_BITMAP ? static_cast<TRasterGraphic*>(new TBitmap)
                                              : new TIcon;
  copy->SetImage(image);
  return copy;
}

TObject* CopyMetaFile(int32_t hmfSrc, const String& lpszFile) {
  auto* source = static_cast<TMetafile*>(HandleToObject(hmfSrc, TMetafile::StaticClass()));
  if (!source || source->Empty()) return Failed<TObject*>(ERROR_INVALID_HANDLE, nullptr);
  auto copy = std::make_unique<TMetafile>();
  copy->Assign(source);
  // An empty name copies into memory; a name writes the file too, whole or not at all.
  if (!lpszFile.isEmpty()) {
    try {
      copy->SaveToFile(NormalizePathDelimiters(lpszFile));
    } catch (const Exception&) {
      return Failed<TObject*>(5, nullptr);  // access denied: the file cannot be written
    }
  }
  return copy.release();
}

// ---- HTML help ----

namespace {
// The help's pop-up: a hint window at the mouse, gone after a while or at the next pop-up.
void ShowHelpPopup(const String& AText) {
  static THintWindow* window = new THintWindow(nullptr);
  constexpr int PopupMaxWidth = 320, PopupTime = 8000;
  TRect rect = window->CalcHintRect(PopupMaxWidth, AText);
  const TPoint at = Mouse->CursorPos();
  OffsetRect(rect, at.X, at.Y + 16);
  window->ActivateHint(rect, AText);
  QTimer::singleShot(PopupTime, [] { window->ReleaseHandle(); });
}

// The text a keyword look-up or a pop-up names through dwData: the lines of a string list
// object (scripts have no record for the help control's link and pop-up structures).
String HelpDataText(uint32_t AData) {
  auto* lines = static_cast<TStrings*>(HandleToObject(int32_t(AData), TStrings::StaticClass()));
  return lines ? lines->Text().trimmed() : String();
}
}  // namespace

int32_t HtmlHelp(int32_t hwndCaller, const String& pszFile, uint32_t uCommand, uint32_t dwData) {
  (void)hwndCaller;
  constexpr uint32_t HH_DISPLAY_TOPIC = 0, HH_DISPLAY_TOC = 1, HH_DISPLAY_INDEX = 2,
                     HH_DISPLAY_SEARCH = 3, HH_KEYWORD_LOOKUP = 0x0D,
                     HH_DISPLAY_TEXT_POPUP = 0x0E, HH_HELP_CONTEXT = 0x0F, HH_CLOSE_ALL = 0x12,
                     HH_ALINK_LOOKUP = 0x13, HH_INITIALIZE = 0x1C, HH_UNINITIALIZE = 0x1D;
  String keyword;
  switch (uCommand) {
    case HH_CLOSE_ALL: case HH_INITIALIZE: case HH_UNINITIALIZE:
      return 0;  // the browser keeps its own windows; there is nothing to set up or close
    case HH_DISPLAY_TOPIC: case HH_DISPLAY_TOC: case HH_DISPLAY_INDEX: case HH_DISPLAY_SEARCH:
    case HH_HELP_CONTEXT:
      break;
    case HH_KEYWORD_LOOKUP: case HH_ALINK_LOOKUP:
      // Keywords separated by ";": the first leads to its anchor in the help.
      keyword = HelpDataText(dwData).section(u';', 0, 0).trimmed();
      break;
    case HH_DISPLAY_TEXT_POPUP: {
      const String text = HelpDataText(dwData);
      if (text.isEmpty()) return Failed(ERROR_INVALID_PARAMETER, 0);
      ShowHelpPopup(text);
      return -1;
    }
    default:
      return Failed(ERROR_INVALID_PARAMETER, 0);
  }
  // "Help.chm::/topic.htm>window": the file, the topic in it, the window to show it in.
  String file = pszFile.section(u'>', 0, 0);
  String topic;
  if (const qsizetype split = file.indexOf(QLatin1String("::")); split >= 0) {
    topic = file.mid(split + 2);
    file = file.left(split);
  }
  file = NormalizePathDelimiters(file);
  // The help of this platform is HTML: "Help.chm" is read as "Help.html" beside it.
  if (file.endsWith(QLatin1String(".chm"), Qt::CaseInsensitive)) {
    file.chop(4);
    file += QLatin1String(".html");
  }
  QFileInfo info(file);
  if (info.isRelative() && !info.exists() && QCoreApplication::instance())
    info = QFileInfo(QCoreApplication::applicationDirPath() + u'/' + file);
  if (file.isEmpty() || !info.isFile()) return Failed(ERROR_FILE_NOT_FOUND, 0);
  // Help is a document: a program given as the help file is never started.
  if (RunsAProgram(info.absoluteFilePath(), String())) return Failed(ERROR_INVALID_PARAMETER, 0);
  QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
  topic = QFileInfo(NormalizePathDelimiters(topic)).completeBaseName();
  if (!keyword.isEmpty()) url.setFragment(keyword);
  else if (!topic.isEmpty()) url.setFragment(topic);
  ShellExecuteOpen({url.toString(), {}, {}, /*DocumentOnly=*/true});
  // The help shows in the browser, whose window is none of this program's: -1 says it opened.
  return -1;
}

// ---- Clipboard listeners ----

namespace {

std::set<int32_t>& Listeners() {
  static std::set<int32_t> listeners;
  return listeners;
}

void ClipboardChanged() {
  std::set<int32_t>& listeners = Listeners();
  for (auto it = listeners.begin(); it != listeners.end();) {
    if (FindControl(HWND(*it))) {
      PostMessage(HWND(*it), WM_CLIPBOARDUPDATE, 0, 0);
      ++it;
    } else {
      it = listeners.erase(it);  // the window is gone
    }
  }
}

}  // namespace

bool AddClipboardFormatListener(int32_t hwnd) {
  if (!FindControl(HWND(hwnd))) return Failed(ERROR_INVALID_WINDOW_HANDLE, false);
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return NotImplemented(false);
  static const bool connected = [app] {
    QObject::connect(app->clipboard(), &QClipboard::dataChanged, app, &ClipboardChanged);
    return true;
  }();
  (void)connected;
  Listeners().insert(hwnd);
  return true;
}

bool RemoveClipboardFormatListener(int32_t hwnd) {
  if (Listeners().erase(hwnd) == 0) return Failed(ERROR_INVALID_PARAMETER, false);
  return true;
}

}  // namespace orv::win
