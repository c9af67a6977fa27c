/*
 * Lays out SQL text in three steps. It cuts the text into a tree of CSqlItem nodes with a set of
 * CSqlPickup recognisers, joins neighbouring words that form a multi-word keyword, then writes the
 * tree back with line breaks and indentation driven by the SqlFix options. layOut runs SetSqlText,
 * Parse and Format in that order and drops the tree afterwards. All pick-ups point at m_sqlText,
 * which SetSqlText refreshes. Tokenizing, merging, measuring and layout use explicit stacks rather
 * than recursion, and Format signals overflow through m_formatFailed. Options load from and save
 * to the "SqlParser" settings section.
 */
#include "CSqlParser.h"

#include "platform/SettingsStore.h"

#include <array>

namespace {

// Upper bound SetIndent puts on the width of one indent unit.
constexpr int kMaxSpaceCount = 1000;
// What the format dialog accepts: symbol lists of at most ten characters, margins 1 to 1000.
constexpr qsizetype kSymbolMaxLength = 10;
constexpr int kMarginMin = 1;
constexpr int kMarginMax = 1000;

// A negative count gives an empty string rather than a failed allocation.
QString spaces(qsizetype count)
{
    return QString(qMax<qsizetype>(count, 0), QLatin1Char(' '));
}

} // namespace

const char *const CSqlParser::SettingsSection = "SqlParser";

// The pick-ups are pointed at m_sqlText first; the setters then load the built-in defaults.
// LoadSettings builds a fresh instance to fall back to these same defaults.
CSqlParser::CSqlParser()
    : m_pickBlockComment()
    , m_pickWordMark(SQL_ITEM_WORD_MARK, 1)
    , m_pickParhs(SQL_ITEM_BLOCK, 1)
    , m_pickDelimiter(SQL_ITEM_DELIMITER, 0)
    , m_pickSyntaxes(SQL_ITEM_KEYWORD)
    , m_pickLogicOps(SQL_ITEM_LOGIC_OP)
    , m_root(QString(), SQL_ITEM_BLOCK)
{
    for (CSqlPickup *pickup : std::initializer_list<CSqlPickup *>{
             &m_pickBlockComment, &m_pickLineComment, &m_pickWordMark, &m_pickParhs,
             &m_pickQuote, &m_pickComma, &m_pickDelimiter, &m_pickSyntaxes, &m_pickLogicOps,
             &m_pickOperator})
        pickup->SetSqlText(&m_sqlText);

    // Entries are comma-separated; two-word entries such as "GROUP BY" are matched only when
    // MergeKeywords joins two adjacent words.
    SetSyntaxes(QStringLiteral("SELECT, FROM, WHERE, GROUP BY, HAVING, ORDER BY, INSERT INTO, "
                               "INSERT, VALUES, UPDATE, DELETE, UNION, CASE, END, FOR UPDATE, "
                               "WITH_T("));
    SetLogicOps(QStringLiteral("AND, OR, ON, SET, WHEN, THEN, ELSE"));
    // Assigned directly rather than through SetSpaces, because SetReturns rebuilds the delimiter
    // from both lists at once.
    m_spaces = QStringLiteral("\t, ");
    SetReturns(QStringLiteral("\r\n"));
    SetComma(QStringLiteral(","));
    SetQuote(QStringLiteral("'"));
    SetWordMark(QStringLiteral("["), QStringLiteral("]"));
    SetParhs(QStringLiteral("( , {"), QStringLiteral(") , }"));
    SetBlockComment(QStringLiteral("/*"), QStringLiteral("*/"));
    SetLineComment(QStringLiteral("// , --"));
    SetMargin(80, 0);
    SetIndent(1, 4);
    SetCommaReturn(0);
    SetKeywordReturn(0);
    SetBlockReturn(0, 0);
    SetBlockMargin(1);
}

CSqlParser::~CSqlParser() = default;

// A function-local static made on first use, so options changed through it, such as the margin set
// by layOutWithApplication, persist for later calls and for SaveSettings.
CSqlParser &CSqlParser::application()
{
    static CSqlParser parser;
    return parser;
}

// With the fit-window option on, a non-negative fitWidth replaces the stored margin. For example,
// fitWidth 120 makes 120 the margin from now on. A negative fitWidth keeps the current margin.
bool CSqlParser::layOutWithApplication(QString &text, int fitWidth)
{
    CSqlParser &parser = application();
    if (parser.GetFitWindow() && fitWidth >= 0)
        parser.SetMargin(fitWidth, 1);
    return parser.layOut(text);
}

// Returns false, leaving text untouched, when the text is empty, gives no items, or the layout
// passes the output limit.
bool CSqlParser::layOut(QString &text)
{
    SetSqlText(text);
    bool ok = Parse();
    if (ok) {
        const QString laidOut = Format();
        // Format returns an empty string on failure, so the flag, not the string, tells failure
        // from success.
        ok = !m_formatFailed;
        if (ok)
            text = laidOut;
    }
    // The tree and the bracket indexes of a large text are not worth keeping.
    m_root.ClearChildren();
    m_treeText.clear();
    SetSqlText(QString());
    return ok;
}

// ---- symbol lists ------------------------------------------------------------------------

void CSqlParser::SetSyntaxes(const QString &list)
{
    // Each setter keeps the raw text for SaveSettings and hands the parsed symbols to its pick-up.
    m_syntaxes = list;
    m_pickSyntaxes.SetSymbols(CSqlStrArray::Split(list));
}

void CSqlParser::SetLogicOps(const QString &list)
{
    m_logicOps = list;
    m_pickLogicOps.SetSymbols(CSqlStrArray::Split(list));
}

void CSqlParser::SetSpaces(const QString &list)
{
    m_spaces = list;
    RebuildDelimiter();
}

void CSqlParser::SetReturns(const QString &list)
{
    m_returns = list;
    RebuildDelimiter();
}

// Spaces and returns are joined with a comma into one list, so one pick-up recognises both.
void CSqlParser::RebuildDelimiter()
{
    m_pickDelimiter.SetSymbols(CSqlStrArray::Split(m_spaces + QLatin1Char(',') + m_returns,
                                                   false));
}

void CSqlParser::SetComma(const QString &symbol)
{
    m_comma = symbol;
    // The comma symbol is passed whole rather than split as a list.
    m_pickComma.SetSymbols(CSqlStrArray::Whole(symbol));
}

void CSqlParser::SetQuote(const QString &list)
{
    m_quote = list;
    m_pickQuote.SetSymbols(CSqlStrArray::Split(list));
}

void CSqlParser::SetWordMark(const QString &open, const QString &close)
{
    m_wordMark1 = open;
    m_wordMark2 = close;
    m_pickWordMark.SetSymbols(CSqlStrArray::Split(open), CSqlStrArray::Split(close));
}

void CSqlParser::SetParhs(const QString &open, const QString &close)
{
    m_parhs1 = open;
    m_parhs2 = close;
    m_pickParhs.SetSymbols(CSqlStrArray::Split(open), CSqlStrArray::Split(close));
}

void CSqlParser::SetBlockComment(const QString &open, const QString &close)
{
    m_blockComment1 = open;
    m_blockComment2 = close;
    m_pickBlockComment.SetSymbols(CSqlStrArray::Split(open), CSqlStrArray::Split(close));
}

void CSqlParser::SetLineComment(const QString &list)
{
    m_lineComment = list;
    m_pickLineComment.SetSymbols(CSqlStrArray::Split(list));
}

// ---- options -----------------------------------------------------------------------------

void CSqlParser::SetMargin(int margin, int fitWindow)
{
    m_sqlFixMargin = margin;
    m_sqlFixFitWindow = fitWindow;
}

// Kind 0 makes the unit a tab; any other kind makes it spaceCount spaces, clamped to 1..1000. So
// kind 1 with 4 gives four spaces, and 0 spaces becomes one.
void CSqlParser::SetIndent(int kind, int spaceCount)
{
    m_sqlFixIndentKind = kind;
    // A unit wider than any screen only wastes memory.
    m_sqlFixSpaceCount = qBound(1, spaceCount, kMaxSpaceCount);
    m_indentUnit = kind == 0 ? QStringLiteral("\t") : spaces(m_sqlFixSpaceCount);
}

void CSqlParser::SetCommaReturn(int mode)
{
    m_sqlFixCommaReturn = mode;
}

void CSqlParser::SetKeywordReturn(int rr)
{
    m_sqlFixKeywordRR = rr;
}

void CSqlParser::SetBlockReturn(int lr, int rr)
{
    m_sqlFixBlockLR = lr;
    m_sqlFixBlockRR = rr;
}

void CSqlParser::SetBlockMargin(int flag)
{
    m_sqlFixBlockMargin = flag;
}

// ---- tokenizing --------------------------------------------------------------------------

void CSqlParser::SetSqlText(const QString &text)
{
    m_sqlText = text;
    // Same pointer, new contents: the pick-ups drop what they remembered about the old text.
    for (CSqlPickup *pickup : std::initializer_list<CSqlPickup *>{
             &m_pickBlockComment, &m_pickLineComment, &m_pickWordMark, &m_pickParhs,
             &m_pickQuote, &m_pickComma, &m_pickDelimiter, &m_pickSyntaxes, &m_pickLogicOps,
             &m_pickOperator})
        pickup->SetSqlText(&m_sqlText);
}

// Returns false for empty text or text that yields no items, for example text that is only
// delimiters.
bool CSqlParser::Parse()
{
    m_root.ClearChildren();
    // Shares m_sqlText's buffer; it stays alive here however m_sqlText changes later.
    m_treeText = m_sqlText;
    if (m_sqlText.isEmpty())
        return false;
    m_root.kind = SQL_ITEM_BLOCK;
    Tokenize(&m_root, 0, m_sqlText.size());
    // Delimiters are never added to the tree (they would be removed here before anything
    // else looks at it), so nothing is left to remove.
    if (m_root.children.IsEmpty())
        return false;
    MergeKeywords(m_root.children.First());
    return true;
}

// The item's text is made with fromRawData: it points into m_sqlText's buffer and is valid only
// while m_treeText holds it. The keyword list is tested before the logic-op list, so a word in
// both becomes a keyword.
void CSqlParser::AddWord(CSqlItem *parent, qsizetype from, qsizetype to, bool classify)
{
    const QStringView piece = QStringView(m_sqlText).sliced(from, to - from);
    int kind = SQL_ITEM_WORD;
    if (classify) {
        if (m_pickSyntaxes.Contains(piece))
            kind = SQL_ITEM_KEYWORD;
        else if (m_pickLogicOps.Contains(piece))
            kind = SQL_ITEM_LOGIC_OP;
        else if (CSqlOperator::IsOperatorText(piece))
            kind = SQL_ITEM_OPERATOR;
    }
    parent->AddChild(QString::fromRawData(piece.constData(), piece.size()), kind);
}

// At each position the seven pick-ups are tried in a fixed order and the first match wins, so
// comments take precedence over brackets, quotes, commas and delimiters. Text between matches
// becomes a word. A bracket block pushes a range for its contents on top of the stack, so those
// contents are cut before the rest of the outer range.
void CSqlParser::Tokenize(CSqlItem *parent, qsizetype from, qsizetype limit)
{
    const std::array<CSqlPickup *, 7> tries = {&m_pickBlockComment, &m_pickLineComment,
                                               &m_pickWordMark,     &m_pickParhs,
                                               &m_pickQuote,        &m_pickComma,
                                               &m_pickDelimiter};
    // Code units that can start any construct; everything else is part of a word.
    std::vector<quint64> interesting(CSqlPickup::FoldedBitmapWords, 0);
    for (const CSqlPickup *pickup : tries)
        pickup->AddFirstChars(interesting);

    // The ranges still being cut, innermost last: a bracket block's contents are cut before
    // the text after the block, without recursion.
    struct Range
    {
        CSqlItem *parent;
        qsizetype position;
        qsizetype segmentStart;
        qsizetype limit;
    };
    std::vector<Range> ranges;
    ranges.push_back({parent, from, from, limit});
    const QChar *units = m_sqlText.constData();
    SqlPickupResult result;

    while (!ranges.empty()) {
        Range &range = ranges.back();
        qsizetype position = range.position;
        while (position < range.limit
               && !CSqlPickup::TestFirst(interesting,
                                         CSqlPickup::FoldUnit(units[position].unicode())))
            ++position;
        if (position >= range.limit) {
            // What is left is a plain word, not tested for keywords.
            if (range.segmentStart < range.limit)
                AddWord(range.parent, range.segmentStart, range.limit, false);
            ranges.pop_back();
            continue;
        }
        bool matched = false;
        for (CSqlPickup *pickup : tries) {
            if (pickup->PickUp(position, range.limit, result)) {
                matched = true;
                break;
            }
        }
        // A flagged unit that starts nothing stays part of the current word; scanning moves on by
        // one.
        if (!matched) {
            range.position = position + 1;
            continue;
        }
        if (range.segmentStart < position)
            AddWord(range.parent, range.segmentStart, position, true);
        // The outer range resumes after the whole match, including a block's closing symbol. Its
        // contents are handled by the range pushed below.
        range.position = range.segmentStart = result.end;

        if (result.kind == SQL_ITEM_BLOCK) {
            CSqlItem *block = range.parent->AddChild(result.openSymbol, SQL_ITEM_BLOCK);
            block->closeText = result.closeSymbol;
            const qsizetype innerFrom = result.start + result.openSymbol.size();
            // An unclosed bracket keeps everything up to the end of its range.
            const qsizetype innerTo = result.closed ? result.end - result.closeSymbol.size()
                                                    : result.end;
            ranges.push_back({block, innerFrom, innerFrom, innerTo}); // invalidates range
        } else if (result.kind != SQL_ITEM_DELIMITER) {
            range.parent->AddChild(
                QString::fromRawData(result.matchText.constData(), result.matchText.size()),
                result.kind);
        }
    }
}

// Within one sibling list, two adjacent word or keyword items are joined when the keyword list
// holds the joined form. "GROUP" then "BY" becomes one keyword "GROUP BY", and the merged item
// stays current, so a further word can join it too. Blocks and other items with children have
// their own lists queued.
void CSqlParser::MergeKeywords(CSqlItem *first)
{
    // Sibling lists still to merge; a block's list is queued instead of entered recursively
    // (lists are merged independently, so the order does not matter).
    std::vector<CSqlItem *> lists{first};
    while (!lists.empty()) {
        CSqlItem *current = lists.back();
        lists.pop_back();
        CSqlItem *next = current ? current->Next() : nullptr;
        while (next) {
            const bool currentIsWord = current->kind == SQL_ITEM_WORD
                                       || current->kind == SQL_ITEM_KEYWORD;
            if (!currentIsWord) {
                if (current->HasChildren())
                    lists.push_back(current->children.First());
                current = next;
                next = current->Next();
            } else if (next->kind == SQL_ITEM_WORD || next->kind == SQL_ITEM_KEYWORD) {
                if (m_pickSyntaxes.ContainsJoined(current->text, next->text)) {
                    current->text = current->text + QLatin1Char(' ') + next->text;
                    current->kind = SQL_ITEM_KEYWORD;
                    current->parent->children.Remove(next);
                    next = current->Next();
                } else {
                    current = next;
                    next = current->Next();
                }
            } else if (next->kind == SQL_ITEM_DELIMITER) {
                next = next->Next();
            } else {
                // The item after a word is skipped without being entered: the contents of a
                // bracket block that directly follows a word are not merged.
                current = next->Next();
                if (!current)
                    break;
                next = current->Next();
            }
        }
    }
}

// ---- layout ------------------------------------------------------------------------------

qsizetype CSqlParser::LineLength(CSqlItem *item)
{
    // A negative lineLength means not yet measured. The stored value is reused on later calls.
    if (item->lineLength >= 0)
        return item->lineLength;
    // Post-order over the blocks of the subtree not yet measured, without recursion; each
    // block is measured once, however often the layout asks.
    std::vector<CSqlItem *> stack{item};
    while (!stack.empty()) {
        CSqlItem *block = stack.back();
        bool ready = true;
        for (CSqlItem *child = block->children.First(); child; child = child->Next()) {
            if (child->HasChildren() && child->lineLength < 0) {
                stack.push_back(child);
                ready = false;
            }
        }
        // A block is measured only after all its child blocks. It is pushed again by the loop if
        // needed, and measured once they have values.
        if (!ready)
            continue;
        stack.pop_back();
        qsizetype length = block->text.size() + block->closeText.size();
        const CSqlItem *previous = nullptr;
        for (const CSqlItem *child = block->children.First(); child; child = child->Next()) {
            const bool joined = !previous || child->kind == SQL_ITEM_COMMA
                                || (child->HasChildren() && previous->kind == SQL_ITEM_WORD);
            length += (joined ? 0 : 1)
                      + (child->HasChildren() ? child->lineLength
                                              : child->text.size() + child->closeText.size());
            previous = child;
        }
        block->lineLength = length;
    }
    return item->lineLength;
}

// Writes an item on one line with the spacing rule of LineLength, walking nested blocks with a
// stack and stopping once the output limit is hit.
void CSqlParser::AppendOneLine(const CSqlItem *item)
{
    if (!item->HasChildren()) {
        Append(item->text);
        Append(item->closeText);
        return;
    }
    struct Level
    {
        const CSqlItem *block;
        const CSqlItem *child;
        const CSqlItem *previous;
    };
    std::vector<Level> levels;
    Append(item->text);
    levels.push_back({item, item->children.First(), nullptr});
    while (!levels.empty() && !m_formatFailed) {
        Level &level = levels.back();
        const CSqlItem *child = level.child;
        if (!child) {
            Append(level.block->closeText);
            levels.pop_back();
            continue;
        }
        const CSqlItem *previous = level.previous;
        level.previous = child;
        level.child = child->Next();
        const bool joined = !previous || child->kind == SQL_ITEM_COMMA
                            || (child->HasChildren() && previous->kind == SQL_ITEM_WORD);
        if (!joined)
            Append(u" ");
        Append(child->text);
        if (child->HasChildren())
            levels.push_back({child, child->children.First(), nullptr}); // invalidates level
        else
            Append(child->closeText);
    }
}

// m_indents is a tree. Each node holds its parent, its own spaces, and the width
// IndentLength(parent) + count. A count of 0 or less adds no node and returns the parent. For
// example, IndentSpaces(-1, 7) has width 7, and one more space on top of it has width 8.
int CSqlParser::IndentSpaces(int indent, qsizetype count)
{
    if (count <= 0)
        return indent;
    m_indents.push_back({indent, count, IndentLength(indent) + count});
    return int(m_indents.size() - 1);
}

// A tab node records 0 spaces and counts as width 1 for alignment.
int CSqlParser::IndentUnit(int indent)
{
    if (m_sqlFixIndentKind != 0)
        return IndentSpaces(indent, m_sqlFixSpaceCount);
    m_indents.push_back({indent, 0, IndentLength(indent) + 1});
    return int(m_indents.size() - 1);
}

// All text output passes through here or AppendSpaces. Going past m_outputLimit sets
// m_formatFailed, and every later append is ignored. The offset of the last line feed written is
// kept in m_lastLineFeed.
void CSqlParser::Append(QStringView text)
{
    if (m_formatFailed || text.isEmpty())
        return;
    if (m_output.size() + text.size() > m_outputLimit) {
        m_formatFailed = true;
        return;
    }
    const qsizetype before = m_output.size();
    m_output.append(text);
    const qsizetype lineFeed = text.lastIndexOf(QLatin1Char('\n'));
    if (lineFeed >= 0)
        m_lastLineFeed = before + lineFeed;
}

void CSqlParser::AppendSpaces(qsizetype count)
{
    if (m_formatFailed || count <= 0)
        return;
    if (m_output.size() + count > m_outputLimit) {
        m_formatFailed = true;
        return;
    }
    m_output.resize(m_output.size() + count, QLatin1Char(' '));
}

// Follows parent links up to -1, then writes the nodes from the root down. Index -1 writes
// nothing; a node with no spaces writes a tab.
void CSqlParser::AppendIndent(int indent)
{
    // Indents share their common beginnings, so a deep one is never copied as a whole.
    std::vector<int> chain;
    for (int node = indent; node >= 0; node = m_indents[size_t(node)].parent)
        chain.push_back(node);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const IndentNode &node = m_indents[size_t(*it)];
        if (node.spaces > 0)
            AppendSpaces(node.spaces);
        else
            Append(u"\t");
    }
}

QString CSqlParser::Format()
{
    m_output.clear();
    m_lastLineFeed = -1;
    m_formatFailed = false;
    m_indents.clear();
    // Deep nesting with expanded blocks can call for indentation that grows with the square
    // of the depth; past this bound the layout is abandoned rather than exhausting memory.
    m_outputLimit = qMax<qsizetype>(qsizetype(32) * 1024 * 1024, m_sqlText.size() * 16);
    m_output.reserve(m_sqlText.size() * 2 + 16);
    LayOutItems(m_root.children.First());
    m_indents.clear();
    m_indents.shrink_to_fit();
    // On failure the partial output is discarded, and Format returns an empty string.
    if (m_formatFailed)
        m_output.clear();
    else
        m_output.squeeze();
    return m_output;
}

// base is where lines of this list start; cont is where continuation lines after a keyword align.
// Keywords set cont, and commas, logic operators and expanded blocks use it. An expanded block
// writes its opening symbol and pushes a level for its contents. Its closing symbol is written
// when that level runs out of items.
void CSqlParser::LayOutItems(CSqlItem *first)
{
    // One level per sibling list being laid out; an expanded bracket block opens a level for
    // its contents instead of recursing.
    struct Level
    {
        CSqlItem *item;   // next item of this list
        int base;         // indents, as nodes of m_indents (-1: empty)
        int cont;
        int prevKind;
        bool hasPrev;
        bool inBlock;
        const CSqlItem *block; // the expanded block whose contents these are, or null
        int blockIndent;       // that block's own indent, for its closing symbol
    };
    std::vector<Level> levels;
    levels.push_back({first, -1, -1, SQL_ITEM_WORD, false, false, nullptr, -1});

    const bool keywordRR = m_sqlFixKeywordRR != 0;
    while (!levels.empty() && !m_formatFailed) {
        Level &level = levels.back();
        CSqlItem *item = level.item;
        if (!item) {
            if (level.block) {
                if (m_sqlFixBlockRR) {
                    AppendLineBreak();
                    AppendIndent(level.blockIndent);
                }
                Append(level.block->closeText);
            }
            levels.pop_back();
            continue;
        }
        // The width of the current output line before this item, used for margins and block
        // columns.
        const qsizetype lineLength = LastLineLength();
        const int prev = level.prevKind;
        const bool hasPrev = level.hasPrev;
        level.item = item->Next();
        level.prevKind = item->kind;
        level.hasPrev = true;

        switch (item->kind) {
        case SQL_ITEM_KEYWORD:
            // cont lies just past the keyword, or one unit past base when a line break follows
            // keywords. "SELECT" on an empty base gives cont width 6.
            level.cont = keywordRR ? IndentUnit(level.base)
                                   : IndentSpaces(level.base, item->text.size());
            if (m_sqlFixKeywordLR && hasPrev) {
                AppendLineBreak();
                AppendIndent(level.base);
            } else if (hasPrev && !m_output.isEmpty() && !m_output.back().isSpace()) {
                // Without a line break before keywords, one space keeps the words apart.
                Append(u" ");
            }
            Append(item->text);
            if (keywordRR) {
                AppendLineBreak();
                AppendIndent(level.cont);
            }
            break;
        case SQL_ITEM_LOGIC_OP: {
            // Logic operators are right-aligned to end one column before cont, and are never
            // placed left of base. With "WHERE" (cont 5), "AND" starts at column 2 and ends where
            // WHERE ends.
            qsizetype column = IndentLength(level.cont) - item->text.size() - (keywordRR ? 1 : 0);
            column = qMax(column, IndentLength(level.base));
            AppendLineBreak();
            AppendSpaces(column);
            Append(item->text);
            break;
        }
        case SQL_ITEM_COMMA:
            // Mode 1 breaks after the comma, mode 2 breaks only when the margin would be passed,
            // and any other mode starts the next line with the comma.
            if (m_sqlFixCommaReturn == 1) {
                Append(item->text);
                AppendLineBreak();
                AppendIndent(level.cont);
                if (!keywordRR)
                    Append(u" ");
            } else if (m_sqlFixCommaReturn == 2) {
                Append(item->text);
                Append(u" ");
                const qsizetype after = LastLineLength();
                CSqlItem *next = item->Next();
                const qsizetype nextWidth = !next ? 0
                                            : next->kind == SQL_ITEM_BLOCK ? LineLength(next)
                                                                           : next->text.size();
                if (after > m_sqlFixMargin || (next && after + nextWidth > m_sqlFixMargin)) {
                    AppendLineBreak();
                    AppendIndent(level.cont);
                    if (!keywordRR)
                        Append(u" ");
                }
            } else {
                AppendLineBreak();
                AppendIndent(level.cont);
                Append(item->text);
            }
            break;
        case SQL_ITEM_LINE_COMMENT:
            // The line break afterwards keeps following text from being read as part of the
            // comment.
            Append(u" ");
            Append(item->text);
            AppendLineBreak();
            break;
        case SQL_ITEM_BLOCK: {
            const qsizetype oneLine = LineLength(item);
            // A block stays on one line when it is empty, at most 6 wide, or, with the
            // block-margin option, fits before the margin from the current column. Otherwise it is
            // expanded.
            if (!item->HasChildren() || oneLine <= 6
                || (m_sqlFixBlockMargin && lineLength + oneLine <= m_sqlFixMargin)) {
                if (prev != SQL_ITEM_WORD && prev != SQL_ITEM_COMMA)
                    Append(u" ");
                AppendOneLine(item);
                break;
            }
            int blockIndent = -1;
            if (hasPrev) {
                // The block is placed at cont or at the current column, one space further after a
                // keyword. Its contents indent past the opening symbol.
                blockIndent = m_sqlFixBlockLR ? level.cont : IndentSpaces(-1, lineLength);
                if (prev == SQL_ITEM_KEYWORD)
                    blockIndent = IndentSpaces(blockIndent, 1);
            } else if (level.inBlock) {
                // A block that opens a block's contents is indented one unit past the current
                // column and becomes the continuation indent of that list.
                blockIndent = IndentSpaces(-1, lineLength + m_sqlFixSpaceCount);
                level.cont = blockIndent;
            }
            const int contentIndent = IndentSpaces(blockIndent, item->text.size());
            if (m_sqlFixBlockLR && prev == SQL_ITEM_KEYWORD && keywordRR) {
                Append(u" ");
            } else if (m_sqlFixBlockLR && (hasPrev || level.inBlock)) {
                AppendLineBreak();
                AppendIndent(blockIndent);
            } else if (prev == SQL_ITEM_KEYWORD || prev == SQL_ITEM_LOGIC_OP) {
                Append(u" ");
            }
            Append(item->text);
            if (m_sqlFixBlockRR) {
                AppendLineBreak();
                AppendIndent(contentIndent);
            }
            levels.push_back({item->children.First(), contentIndent, contentIndent, SQL_ITEM_WORD,
                              false, true, item, blockIndent}); // invalidates level
            break;
        }
        default:
            // No space after a comma, or after a keyword that already ended its line.
            if (!(prev == SQL_ITEM_COMMA || (prev == SQL_ITEM_KEYWORD && keywordRR)))
                Append(u" ");
            Append(item->text);
            break;
        }
    }
}

// ---- settings ----------------------------------------------------------------------------

void CSqlParser::LoadSettings(const SettingsStore &store)
{
    // A missing value keeps the current one. A value the format dialog cannot give (a
    // hand-edited or damaged file) takes the built-in default.
    const CSqlParser defaults;
    // A missing value keeps the current one. A symbol text longer than ten characters, or a number
    // out of range, takes the built-in default from defaults. For example, SqlFixMargin 0 becomes
    // 80. Keyword and logic-op lists are taken at any length.
    const QString section = QString::fromLatin1(SettingsSection);
    const auto list = [&](const char *name, QString CSqlParser::*field) {
        return store.readText(section, QString::fromLatin1(name), this->*field);
    };
    const auto symbols = [&](const char *name, QString CSqlParser::*field) {
        const QString value = list(name, field);
        return value.size() <= kSymbolMaxLength ? value : defaults.*field;
    };
    const auto number = [&](const char *name, int CSqlParser::*field, int min, int max) {
        const std::optional<qint64> value = store.readNumber(section, QString::fromLatin1(name));
        if (!value)
            return this->*field;
        return *value >= min && *value <= max ? int(*value) : defaults.*field;
    };
    SetSyntaxes(list("Syntaxes", &CSqlParser::m_syntaxes));
    SetLogicOps(list("LogicOps", &CSqlParser::m_logicOps));
    SetQuote(symbols("Quote", &CSqlParser::m_quote));
    const QString wordMark1 = symbols("WordMark1", &CSqlParser::m_wordMark1);
    SetWordMark(wordMark1, symbols("WordMark2", &CSqlParser::m_wordMark2));
    const QString parhs1 = symbols("Parhs1", &CSqlParser::m_parhs1);
    SetParhs(parhs1, symbols("Parhs2", &CSqlParser::m_parhs2));
    const QString blockComment1 = symbols("BlockComment1", &CSqlParser::m_blockComment1);
    SetBlockComment(blockComment1, symbols("BlockComment2", &CSqlParser::m_blockComment2));
    SetLineComment(symbols("LineComment", &CSqlParser::m_lineComment));

    const int margin = number("SqlFixMargin", &CSqlParser::m_sqlFixMargin, kMarginMin, kMarginMax);
    SetMargin(margin, number("SqlFixFitWindow", &CSqlParser::m_sqlFixFitWindow, 0, 1));
    const int indentKind = number("SqlFixIndentKind", &CSqlParser::m_sqlFixIndentKind, 0, 1);
    int spaceCount = number("SqlFixSpaceCount", &CSqlParser::m_sqlFixSpaceCount, 2, 8);
    // 3 lies within 2..8 but is not a dialog choice, so it becomes 4.
    if (spaceCount != 2 && spaceCount != 4 && spaceCount != 8) // the dialog's three choices
        spaceCount = defaults.m_sqlFixSpaceCount;
    SetIndent(indentKind, spaceCount);
    SetCommaReturn(number("SqlFixCommaReturn", &CSqlParser::m_sqlFixCommaReturn, 0, 2));
    // Assigned directly, as no setter exists for it in this class.
    m_sqlFixKeywordLR = number("SqlFixKeywordLR", &CSqlParser::m_sqlFixKeywordLR, 0, 1);
    SetKeywordReturn(number("SqlFixKeywordRR", &CSqlParser::m_sqlFixKeywordRR, 0, 1));
    const int blockLR = number("SqlFixBlockLR", &CSqlParser::m_sqlFixBlockLR, 0, 1);
    SetBlockReturn(blockLR, number("SqlFixBlockRR", &CSqlParser::m_sqlFixBlockRR, 0, 1));
    SetBlockMargin(number("SqlFixBlockMargin", &CSqlParser::m_sqlFixBlockMargin, 0, 1));
}

void CSqlParser::SaveSettings(SettingsStore &store) const
{
    // Writes every option as it stands, including a margin replaced by layOutWithApplication.
    // Symbol lists are written as their raw texts.
    const QString section = QString::fromLatin1(SettingsSection);
    const auto text = [&](const char *name, const QString &value) {
        store.writeText(section, QString::fromLatin1(name), value);
    };
    const auto number = [&](const char *name, int value) {
        store.writeInt(section, QString::fromLatin1(name), value);
    };
    text("Syntaxes", m_syntaxes);
    text("LogicOps", m_logicOps);
    text("Quote", m_quote);
    text("WordMark1", m_wordMark1);
    text("WordMark2", m_wordMark2);
    text("Parhs1", m_parhs1);
    text("Parhs2", m_parhs2);
    text("BlockComment1", m_blockComment1);
    text("BlockComment2", m_blockComment2);
    text("LineComment", m_lineComment);
    number("SqlFixMargin", m_sqlFixMargin);
    number("SqlFixFitWindow", m_sqlFixFitWindow);
    number("SqlFixIndentKind", m_sqlFixIndentKind);
    number("SqlFixSpaceCount", m_sqlFixSpaceCount);
    number("SqlFixCommaReturn", m_sqlFixCommaReturn);
    number("SqlFixKeywordLR", m_sqlFixKeywordLR);
    number("SqlFixKeywordRR", m_sqlFixKeywordRR);
    number("SqlFixBlockLR", m_sqlFixBlockLR);
    number("SqlFixBlockRR", m_sqlFixBlockRR);
    number("SqlFixBlockMargin", m_sqlFixBlockMargin);
}
