#include "source/memo/memo_styler.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TScrCustomMemoStyler, "ScrMemo")
ORV_IMPLEMENT_CLASS(TScrPascalMemoStyler, "ScrMemo")
ORV_IMPLEMENT_CLASS(TScrBasicMemoStyler, "ScrMemo")
ORV_IMPLEMENT_CLASS(TAdvStylerList, "ScrMemo")

TElementStyle::TElementStyle() : FKeyWords(std::make_unique<TStringList>()) {}

void TElementStyle::Assign(const TElementStyle& Source) {
  if (&Source == this) return;
  if (!FKeyWords) FKeyWords = std::make_unique<TStringList>();
  FKeyWords->Assign(Source.FKeyWords.get());
  StyleType = Source.StyleType;
  Info = Source.Info;
  FontName = Source.FontName;
  FontSize = Source.FontSize;
  FontColor = Source.FontColor;
  FontStyle = Source.FontStyle;
  BGColor = Source.BGColor;
  BracketStart = Source.BracketStart;
  BracketEnd = Source.BracketEnd;
  Symbols = Source.Symbols;
  CommentLeft = Source.CommentLeft;
  CommentRight = Source.CommentRight;
  StyleNo = Source.StyleNo;
}

TRegionDefinition::TRegionDefinition(const String& AIdentifier, const String& AStart,
                                     const String& AEnd, TRegionType AType)
    : RegionType(AType) {
  SetIdentifier(AIdentifier);
  SetRegionStart(AStart);
  SetRegionEnd(AEnd);
}

TScrCustomMemoStyler::TScrCustomMemoStyler(TComponent* AOwner)
    : TComponent(AOwner), FAutoCompletion(std::make_unique<TStringList>()) {}

TScrCustomMemoStyler::~TScrCustomMemoStyler() = default;

void TScrCustomMemoStyler::DrawKeyword(TCanvas*, const String&, int&) const {}

void THintParameter::Assign(const THintParameter& Source) {
  TextColor = Source.TextColor;
  BkColor = Source.BkColor;
  HintCharStart = Source.HintCharStart;
  HintCharEnd = Source.HintCharEnd;
  HintCharDelimiter = Source.HintCharDelimiter;
  HintCharWriteDelimiter = Source.HintCharWriteDelimiter;
  HintClassDelimiter = Source.HintClassDelimiter;
}

TElementStyle& TScrCustomMemoStyler::AddStyle(TStyleType Type, const String& Info) {
  TElementStyle& style = FAllStyles.emplace_back();
  style.StyleType = Type;
  style.Info = Info;
  return style;
}

namespace {

// An element style colours a comment itself unless it is plain black on white.
int CommentColorIndex(const TElementStyle& Style, int Index) {
  return Style.BGColor != 0xFFFFFF || Style.FontColor != 0 ? Index : -1;
}

}  // namespace

TCommentMatch TScrCustomMemoStyler::FindCommentStart(const String& Text) const {
  TCommentMatch m;
  if (!MultiCommentLeft.isEmpty()) {
    m.Pos = int(Text.indexOf(MultiCommentLeft)) + 1;
    m.Len = int(MultiCommentLeft.size());
    m.StyleIndex = 255;
  }
  for (size_t i = 0; i < FAllStyles.size(); ++i) {
    const TElementStyle& style = FAllStyles[i];
    if (style.StyleType != stComment || style.CommentLeft.isEmpty()) continue;
    const qsizetype at = Text.indexOf(style.CommentLeft);
    if (at < 0) continue;
    m.StyleIndex = int(i);
    m.ColorIndex = CommentColorIndex(style, int(i));
    m.Len = int(style.CommentLeft.size());
    m.Pos = int(at) + 1;
    break;
  }
  return m;
}

TCommentMatch TScrCustomMemoStyler::FindCommentEnd(const String& Text) const {
  TCommentMatch m;
  if (!MultiCommentRight.isEmpty()) {
    const qsizetype at = Text.indexOf(MultiCommentRight);
    if (at >= 0) {
      m.Pos = int(at) + 1;
      m.Len = int(MultiCommentRight.size());
      m.StyleIndex = 255;
      return m;
    }
  }
  for (size_t i = 0; i < FAllStyles.size(); ++i) {
    const TElementStyle& style = FAllStyles[i];
    if (style.StyleType != stComment || style.CommentRight.isEmpty()) continue;
    const qsizetype at = Text.indexOf(style.CommentRight);
    if (at < 0) continue;
    m.StyleIndex = int(i);
    m.ColorIndex = CommentColorIndex(style, int(i));
    m.Len = int(style.CommentRight.size());
    m.Pos = int(at) + 1;
    break;
  }
  return m;
}

TCommentMatch TScrCustomMemoStyler::FindLineComment(const String& Text) const {
  TCommentMatch m;
  if (LineComment.isEmpty()) {
    m.Pos = -1;
    return m;
  }
  m.Len = int(LineComment.size());
  m.Pos = int(Text.indexOf(LineComment)) + 1;
  return m;
}

bool TScrCustomMemoStyler::HasCommentStyles() const {
  for (const TElementStyle& s : FAllStyles)
    if (s.StyleType == stComment) return true;
  return false;
}

bool TScrCustomMemoStyler::HasBlockComments() const {
  if (!MultiCommentLeft.isEmpty() && !MultiCommentRight.isEmpty()) return true;
  for (const TElementStyle& s : FAllStyles)
    if (s.StyleType == stComment && !s.CommentLeft.isEmpty() && !s.CommentRight.isEmpty())
      return true;
  return false;
}

bool TScrCustomMemoStyler::IsWordBoundary(QChar Ch) const {
  for (const TElementStyle& s : FAllStyles) {
    if (s.StyleType == stSymbol && s.Symbols.contains(Ch)) return true;
    if (s.StyleType == stBracket && (s.BracketStart == Ch || s.BracketEnd == Ch)) return true;
  }
  return false;
}

String TScrCustomMemoStyler::FirstSymbols() const {
  for (const TElementStyle& s : FAllStyles)
    if (s.StyleType == stSymbol) return s.Symbols;
  return {};
}

String TScrCustomMemoStyler::AllSymbols() const {
  String all;
  for (const TElementStyle& s : FAllStyles)
    if (s.StyleType == stSymbol) all += s.Symbols;
  return all;
}

// ---- the two languages ----------------------------------------------------------------------

namespace {

constexpr int32_t Green = 0x008000, Blue = 0xFF0000, Red = 0x0000FF, Gray = 0x808080;
constexpr int32_t Teal = 0x808000, Navy = 0x800000, Fuchsia = 0xFF00FF, White = 0xFFFFFF;

const char* const PascalKeywords[] = {
    "UNIT", "INTERFACE", "IMPLEMENTATION", "USES", "CONST", "PROGRAM", "PRIVATE", "PUBLIC",
    "PUBLISHED", "PROTECTED", "PROPERTY", "FUNCTION", "FINALISE", "INITIALISE", "VAR", "BEGIN",
    "WITH", "END", "FOR", "TO", "DO", "NOT", "IF", "THEN", "ELSE", "TYPE", "WHILE", "REPEAT",
    "UNTIL", "BREAK", "CONTINUE", "VIRTUAL", "OVERRIDE", "DEFAULT", "CLASS", "STORED",
    "INHERITED", "PROCEDURE", "CONSTRUCTOR", "DESTRUCTOR", "FINALLY", "RAISE", "STRING", "TRY",
    "EXCEPT", "STDCALL", "CDECL", "PASCAL", "NIL", "CASE", "REINTRODUCE", "PACKED", "RECORD",
    "MESSAGE", "IN", "IS", "SHL", "SHR", "MOD", "DIV", "XOR", "OR", "AND", "OF", "SET", "DOWNTO",
    "EXPORTS", "LIBRARY", "AS", "ASM", "DYNAMIC", "OBJECT", "THREADVAR", "FILE", "ABSTRACT",
    "OVERLOAD", "ASSEMBLER", "ABSOLUTE", "AUTOMATED", "EXTERNAL", "REGISTER", "DISPINTERFACE",
    "RESOURCESTRING", "NEAR", "FAR", "LABEL", "OUT", "SAFECALL", "DISPID", "ARRAY", "INLINE",
    "FORWARD", "PLATFORM", "DEPRECATED"};

const char* const BasicKeywords[] = {
    "ALIAS", "ALL", "AND", "AS", "ATTACH", "AUTO", "AUTOX", "CALL", "CASE", "CFUNCTION", "CLEAR",
    "DCOMPLEX", "DEC", "DECLARE", "DEFAULT", "DIM", "DO", "DOUBLE", "EACH", "ELSE", "ELSEIF",
    "END", "ENDIF", "ERROR", "EXIT", "EXPLICIT", "EXPORT", "EXTERNAL", "FALSE", "FINALLY", "FOR",
    "FOR NEXT", "FUNCADDR", "FUNCTION", "GIANT", "GOADDR", "GOSUB", "GOTO", "IF", "IFF", "IFT",
    "IFZ", "IMPORT", "IN", "INC", "INTERNAL", "IS", "LIBRARYS", "LOOP", "MOD", "MODULE", "NEXT",
    "NEW", "NOT", "NOTHING", "OFF", "ON", "OPTION", "OR", "PRINT", "PROGRAM", "PROTECTED",
    "PUBLIC", "QUIT", "READ", "REDIM", "RETURN", "SBYTE", "SCOMPLEX", "SELECT", "SHARED",
    "SFUNCTION", "SHARED", "SINGLE", "SLONG", "SSHORT", "STATIC", "STEP", "STOP", "STRING", "SUB",
    "SUBADDR", "SWAP", "THEN", "TO", "TRUE", "TRY", "TYPE", "TYPEOF", "UBYTE", "ULONG", "UNION",
    "UNTIL", "USHORT", "VERSION", "VOID", "WHEN", "WHILE", "WRITE", "XLONG", "XOR"};

void AddQuotes(TScrCustomMemoStyler& S) {
  TElementStyle& single = S.AddStyle(stBracket, QStringLiteral("Simple Quote"));
  single.FontColor = Blue;
  single.BGColor = clNoColor;
  single.BracketStart = single.BracketEnd = u'\'';
  TElementStyle& dbl = S.AddStyle(stBracket, QStringLiteral("Double Quote"));
  dbl.FontColor = Blue;
  dbl.BGColor = clNoColor;
  dbl.BracketStart = dbl.BracketEnd = u'"';
}

}  // namespace

TScrPascalMemoStyler::TScrPascalMemoStyler(TComponent* AOwner) : TScrCustomMemoStyler(AOwner) {
  Description = StylerName = QStringLiteral("Pascal");
  DefaultExtension = QStringLiteral(".pas");
  Extensions = QStringLiteral("pas;dpr;dpk;inc");
  Filter = QStringLiteral("Pascal Files (*.pas,*.dpr,*.dpk,*.inc)|*.pas;*.dpr;*.dpk;*.inc");
  AutoBlockEnd = true;
  LineDelimiter = QStringLiteral(";");
  LineComment = QStringLiteral("//");
  MultiCommentLeft = QStringLiteral("{");
  MultiCommentRight = QStringLiteral("}");
  CommentStyle = {Navy, clNoColor, mfsItalic};
  NumberStyle = {Fuchsia, clNoColor, mfsBold};
  BlockStart = QStringLiteral("begin,try,case,class,record,interface");
  BlockEnd = QStringLiteral("end");
  HexIdentifier = QStringLiteral("$");
  AutoCompletion()->Add(QStringLiteral("ShowMessage"));
  AutoCompletion()->Add(QStringLiteral("MessageDlg"));
  HintParameter.Parameters << QStringLiteral("ShowMessage(const Msg: string);")
                           << QStringLiteral("MessageDlg(const Msg: string; DlgType: "
                                             "TMsgDlgType; Buttons: TMsgDlgButtons; "
                                             "HelpCtx: Longint): Integer);");

  TElementStyle& keywords = AddStyle(stKeyword, QStringLiteral("Pascal Standard Default"));
  keywords.FontColor = Green;
  keywords.FontStyle = mfsBold;
  keywords.BGColor = clNoColor;
  for (const char* k : PascalKeywords) keywords.KeyWords()->Add(QString::fromLatin1(k));
  AddQuotes(*this);
  TElementStyle& symbols = AddStyle(stSymbol, QStringLiteral("Symbols Delimiters"));
  symbols.FontColor = Red;
  symbols.BGColor = clNoColor;
  symbols.Symbols = QStringLiteral(" ,;:.(){}[]=+-*/^%<>#\r\n");
  TElementStyle& comment = AddStyle(stComment, QStringLiteral("Multi line comment"));
  comment.CommentLeft = QStringLiteral("(*");
  comment.CommentRight = QStringLiteral("*)");
  comment.FontColor = Gray;
  comment.FontStyle = mfsItalic;
  comment.BGColor = clNoColor;

  auto& regions = RegionDefinitions();
  regions.emplace_back("procedure", "begin", "end", rtClosed);
  regions.emplace_back("procedure", "", "forward", rtClosed);
  regions.emplace_back("constructor", "begin", "end", rtClosed);
  regions.emplace_back("destructor", "begin", "end", rtClosed);
  regions.emplace_back("interface", "interface", "", rtOpen);
  regions.emplace_back("unit", "unit", "", rtFile);
  regions.emplace_back("implementation", "implementation", "", rtOpen);
  regions.emplace_back("case", "case", "end", rtIgnore);
  regions.emplace_back("try", "try", "end", rtIgnore);
  regions.emplace_back("function", "begin", "end", rtClosed);
  regions.emplace_back("{$region", "{$region", "{$endregion", rtClosed);
}

TScrBasicMemoStyler::TScrBasicMemoStyler(TComponent* AOwner) : TScrCustomMemoStyler(AOwner) {
  Description = StylerName = QStringLiteral("MS Visual Basic");
  DefaultExtension = QStringLiteral(".bas");
  Extensions = QStringLiteral("bas");
  Filter = QStringLiteral("Visual Basic Files (*.bas)|*.bas");
  LineComment = QStringLiteral("'");
  MultiCommentLeft = QStringLiteral("{");
  MultiCommentRight = QStringLiteral("}");
  CommentStyle = {Navy, White, mfsItalic};
  NumberStyle = {Fuchsia, White, mfsBold};
  BlockStart = QStringLiteral("begin");
  BlockEnd = QStringLiteral("end");
  HexIdentifier = QStringLiteral("0x");
  AutoCompletion()->Add(QStringLiteral("ShowMessage"));
  AutoCompletion()->Add(QStringLiteral("MessageDlg"));
  HintParameter.Parameters << QStringLiteral("ShowMessage(string Msg)")
                           << QStringLiteral("MessageDlg(string Msg; TMsgDlgType DlgType; "
                                             "TMsgDlgButtons Buttons; LongInt: HelpCtx)");

  TElementStyle& keywords = AddStyle(stKeyword, QStringLiteral("Basic Standard Default"));
  keywords.FontColor = Green;
  keywords.BGColor = clNoColor;
  for (const char* k : BasicKeywords) keywords.KeyWords()->Add(QString::fromLatin1(k));
  AddQuotes(*this);
  TElementStyle& symbols = AddStyle(stSymbol, QStringLiteral("Symbols Delimiters"));
  symbols.FontColor = Teal;
  symbols.BGColor = clNoColor;
  symbols.Symbols = QStringLiteral(" ,;:.(){}[]=-*/^%<>#\r\n");
}

// ---- the stylers an editor knows of ------------------------------------------------------------

TAdvStylerList::TAdvStylerList(TComponent* AOwner)
    : TComponent(AOwner), FStylerList(std::make_unique<TList>()) {}

TAdvStylerList::~TAdvStylerList() {
  for (int i = 0; i < FStylerList->Count(); ++i)
    static_cast<TScrCustomMemoStyler*>(FStylerList->Items(i))->RemoveFreeNotification(this);
}

void TAdvStylerList::Add(TScrCustomMemoStyler* Styler) {
  if (!Styler || FStylerList->IndexOf(Styler) >= 0) return;
  FStylerList->Add(Styler);
  Styler->FreeNotification(this);
}

void TAdvStylerList::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove) {
    for (int i = FStylerList->Count() - 1; i >= 0; --i)
      if (static_cast<TComponent*>(static_cast<TScrCustomMemoStyler*>(FStylerList->Items(i))) ==
          AComponent)
        FStylerList->Delete(i);
  }
  TComponent::Notification(AComponent, Operation);
}

}  // namespace orv
