/*
 * Reads one folder into a vector of entries, filters and sorts it, and keeps the selection as a
 * set of indexes into that vector. SetFolder and SetFilter both end in Refresh, which rebuilds the
 * entries and clears the selection together, so stored indexes stay valid. Changes of the entries
 * or the selection end in Changed, which calls OnChange once the new state is complete. The free
 * functions supply the sort order and the wildcard match.
 */
#include "ncops/nc_folder_list.h"

#include "platform/rtl/exceptions.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace orv {

namespace {

bool IsDigit(QChar C) { return C >= u'0' && C <= u'9'; }

qsizetype DigitRunEnd(const String& S, qsizetype From) {
  while (From < S.size() && IsDigit(S.at(From))) ++From;
  return From;
}

// Compares two runs of digits by value; leading zeros do not count.
int CompareDigitRuns(QStringView Left, QStringView Right) {
  auto stripZeros = [](QStringView S) {
    // The last digit is kept even if it is zero, so "000" becomes "0" and not an empty run.
    qsizetype i = 0;
    while (i + 1 < S.size() && S.at(i) == u'0') ++i;
    return S.mid(i);
  };
  const QStringView left = stripZeros(Left), right = stripZeros(Right);
  // Without leading zeros the longer run is the larger number: "007" against "10" becomes "7"
  // against "10", and one digit is less than two. No integer is formed, so runs of any length
  // compare without overflow.
  if (left.size() != right.size()) return left.size() < right.size() ? -1 : 1;
  const int byDigits = left.compare(right);
  return byDigits < 0 ? -1 : byDigits > 0 ? 1 : 0;
}

// "*" matches any run and "?" one character, without regard to case; iterative, so a pattern
// of many "*" cannot take exponential time.
bool MatchesWildcard(QStringView Name, QStringView Pattern) {
  // starP is the latest "*" and starN the place in Name where the text after it is being tried. On
  // a mismatch that "*" takes one more character and matching resumes behind it. For "a12.nc" and
  // "*2.nc" it takes "a", then "1", and "2.nc" matches the rest.
  qsizetype n = 0, p = 0, starP = -1, starN = 0;
  while (n < Name.size()) {
    if (p < Pattern.size() && (Pattern.at(p) == u'?' ||
                               Pattern.at(p).toCaseFolded() == Name.at(n).toCaseFolded())) {
      ++n;
      ++p;
    } else if (p < Pattern.size() && Pattern.at(p) == u'*') {
      starP = p++;
      starN = n;
    } else if (starP >= 0) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < Pattern.size() && Pattern.at(p) == u'*') ++p;
  return p == Pattern.size();
}

}  // namespace

int CompareNatural(const String& Left, const String& Right) {
  qsizetype l = 0, r = 0;
  while (l < Left.size() && r < Right.size()) {
    if (IsDigit(Left.at(l)) && IsDigit(Right.at(r))) {
      const qsizetype lEnd = DigitRunEnd(Left, l), rEnd = DigitRunEnd(Right, r);
      if (int c = CompareDigitRuns(QStringView(Left).mid(l, lEnd - l),
                                   QStringView(Right).mid(r, rEnd - r)))
        return c;
      l = lEnd;
      r = rEnd;
      continue;
    }
    const char32_t a = Left.at(l).toCaseFolded().unicode();
    const char32_t b = Right.at(r).toCaseFolded().unicode();
    if (a != b) return a < b ? -1 : 1;
    ++l;
    ++r;
  }
  // The text that ends first comes first, so "part" sorts before "part2".
  if (l < Left.size() || r < Right.size()) return l < Left.size() ? 1 : -1;
  // Reached when only case or leading zeros differ: "x01" and "x1" tie above, and the plain
  // comparison puts "x01" first. Only identical texts give 0.
  const int plain = Left.compare(Right);
  return plain < 0 ? -1 : plain > 0 ? 1 : 0;
}

bool MatchesFileFilter(const String& Name, const String& Filter) {
  // Stays false for a filter with nothing but blanks and semicolons, which then matches every name
  // like an empty one.
  bool anyPattern = false;
  for (QStringView piece : QStringView(Filter).split(u';')) {
    piece = piece.trimmed();
    if (piece.isEmpty()) continue;
    anyPattern = true;
    // The desktop's "*.*" means every file, those without an extension too.
    if (piece == u"*.*" || MatchesWildcard(Name, piece)) return true;
  }
  return !anyPattern;
}

TNCFolderList::TNCFolderList() = default;

void TNCFolderList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

void TNCFolderList::Changed() {
  if (OnChange) OnChange();
}

const TNCFolderList::TEntry& TNCFolderList::Entry(int Index) const {
  CheckIndex(Index);
  // The reference points into FEntries and is good only until the next Refresh.
  return FEntries[size_t(Index)];
}

bool TNCFolderList::IsFolder(int Index) const { return Entry(Index).Folder; }

String TNCFolderList::Path(int Index) const { return FolderPath() + Entry(Index).Name; }

int TNCFolderList::Selected() const { return FSelection.empty() ? -1 : *FSelection.begin(); }

void TNCFolderList::Select(int Index) {
  FSelection.clear();
  if (Index >= 0 && Index < Count()) FSelection.insert(Index);
  Changed();
}

void TNCFolderList::SetItemSelected(int Index, bool Selected) {
  CheckIndex(Index);
  if (Selected)
    FSelection.insert(Index);
  else
    FSelection.erase(Index);
  Changed();
}

// An index outside the list is simply not selected; no EListError here.
bool TNCFolderList::ItemSelected(int Index) const { return FSelection.count(Index) > 0; }

bool TNCFolderList::SetFolder(const String& Folder) {
  const QFileInfo info(Folder);
  if (Folder.isEmpty() || !info.isDir()) return false;
  // Stored as an absolute path, so a later change of the current folder does not move the list.
  FFolder = QDir::cleanPath(info.absoluteFilePath());
  Refresh();
  return true;
}

void TNCFolderList::SetFilter(const String& Filter) {
  FFilter = Filter;
  Refresh();
}

String TNCFolderList::FolderPath() const {
  if (FFolder.isEmpty()) return {};
  // Only the root "/" still ends in a slash after cleanPath; the others get one here, which Path
  // relies on.
  return FFolder.endsWith(u'/') ? FFolder : FFolder + u'/';
}

QStringList TNCFolderList::SelectedFileNames() const {
  QStringList names;
  // The set runs in ascending order, which gives list order. Selected folders are skipped.
  for (int index : FSelection)
    if (!FEntries[size_t(index)].Folder) names << FEntries[size_t(index)].Name;
  return names;
}

void TNCFolderList::Refresh() {
  FEntries.clear();
  FSelection.clear();
  if (!FFolder.isEmpty()) {
    const QFileInfoList infos =
        QDir(FFolder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);
    FEntries.reserve(size_t(infos.size()));
    for (const QFileInfo& info : infos) {
      // A link to a folder counts as a folder too.
      const bool folder = info.isDir();
      if (!folder && !MatchesFileFilter(info.fileName(), FFilter)) continue;
      FEntries.push_back({info.fileName(), folder});
    }
    std::sort(FEntries.begin(), FEntries.end(), [](const TEntry& A, const TEntry& B) {
      if (A.Folder != B.Folder) return A.Folder;
      return CompareNatural(A.Name, B.Name) < 0;
    });
  }
  Changed();
}

}  // namespace orv
