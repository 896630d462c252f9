// The Pascal front end: which block a text that does not parse opens and never closes. Begin,
// case and try end with "end", repeat with "until"; an end that belongs to a block further out
// means the blocks inside it lack theirs.

#include "languages/pascal/pascal_script.h"

#include "languages/frontend/source_words.h"

namespace orv {

namespace {

enum TPascalBlock { pbBegin, pbCase, pbTry, pbRepeat };

constexpr TBlockWords BlockWords[] = {
    {"begin", "end"}, {"case", "end"}, {"try", "end"}, {"repeat", "until"}};

const TSourceLexicon& PascalLexicon() {
  static const TSourceLexicon lexicon{
      u'\'', {{u"{", u"}", false}, {u"(*", u"*)", false}, {u"//", u"", false}}};
  return lexicon;
}

}  // namespace

bool TatPascalScript::FindUnclosedBlock(QStringView AText, TUnclosedBlock& ABlock) const {
  const std::vector<TSourceToken> tokens = SourceTokens(AText, PascalLexicon());
  TOpenBlocks open(AText, BlockWords);
  for (const TSourceToken& t : tokens) {
    if (t.Kind != stWord || t.Member) continue;
    static constexpr std::pair<const char*, TPascalBlock> openings[] = {
        {"begin", pbBegin}, {"case", pbCase}, {"try", pbTry}, {"repeat", pbRepeat}};
    for (const auto& [word, block] : openings)
      if (TokenIs(AText, t, word)) open.Open(block, t.Pos);
    int closes = -1;
    if (TokenIs(AText, t, "until")) closes = pbRepeat;
    if (TokenIs(AText, t, "end")) closes = pbBegin;  // or case, or try: they end alike
    const bool handler = TokenIs(AText, t, "except") || TokenIs(AText, t, "finally");
    if (closes < 0 && !handler) continue;
    const TOpenBlocks::TClosing closing = handler ? open.Within(pbTry, t.Pos, ABlock)
                                                  : open.Close(closes, t.Pos, ABlock);
    if (closing == TOpenBlocks::clMissing) return true;
    if (closing == TOpenBlocks::clStray) return false;
  }
  return open.Unclosed(tokens.back(), ABlock);
}

}  // namespace orv
