#pragma once

#include <QString>
#include <utility>

class SqlColourScanner;

// The words of an editor text (one "\n" per line break) as Ctrl+arrows and a double click see
// them: runs of characters between the scanner's word breaks, a line break being one too.
// Reads the text and the scanner it is given, which must outlive it.
class EditorWords
{
public:
    EditorWords(const QString &text, const SqlColourScanner &scanner)
        : m_text(text), m_scanner(scanner)
    {}

    bool isBreak(QChar c) const;
    // Where Ctrl+Right and Ctrl+Left put the caret from a position.
    qsizetype next(qsizetype position) const;
    qsizetype previous(qsizetype position) const;
    // The word around a position as [start, end); empty when no word touches the position.
    std::pair<qsizetype, qsizetype> around(qsizetype position) const;

private:
    const QString &m_text;
    const SqlColourScanner &m_scanner;
};
