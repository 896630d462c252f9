#pragma once
// The names the binding libraries go by in uses clauses, for a program that registers the
// libraries only when a script first names one (they are the LibraryName of each class that
// RegisterBindingLibraries registers). Header only: such a program does not link the libraries.

#include <array>
#include <string_view>

namespace orv {

inline constexpr std::array<std::string_view, 26> BindingLibraryNames{
    "Types",    "SysUtils", "Classes", "Windows", "Messages", "System",   "Graphics",
    "Controls", "Forms",    "CommDlg", "Dialogs", "StdCtrls", "ExtCtrls", "ComCtrls",
    "Menus",    "Buttons",  "ImgList", "FMTBcd",  "SqlTimSt", "DB",       "Grids",
    "Mask",     "ADODB",    "DBGrids", "DBCtrls", "ScrMemo"};

}  // namespace orv
