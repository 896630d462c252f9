#pragma once
// The common animations of the platform's shell (searching, copying, recycling, deleting),
// which this platform has no files for: drawn here, frame by frame, in the same sizes. Their
// background is one colour, CommonAviBackground, which a transparent animation control leaves
// out.

#include "platform/gui/avi_reader.h"

#include <QColor>

namespace orv {

enum class TCommonAnimation {
  FindFolder, FindFile, FindComputer, CopyFiles, CopyFile, RecycleFile, EmptyRecycle,
  DeleteFile
};

inline const QColor CommonAviBackground{0xC0, 0xC0, 0xC0};

TAviClip CommonAviClip(TCommonAnimation Animation);

}  // namespace orv
