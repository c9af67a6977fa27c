#pragma once

#include <QString>
#include <QStringView>

// Texts and positions in the editor's two line-break models. Inside, the editor's document
// holds one "\n" per line break; every public text and position counts a line break as CR LF
// (two characters). Works on a text or on a line index it is given, so it needs no widget.
class CrLfPositions
{
public:
    // The lines of a text with one-character line breaks, as its owner indexes them (the
    // editor's document keeps such an index). A text has at least one line; lines are numbered
    // from 0 to count() - 1.
    class LineIndex
    {
    public:
        virtual ~LineIndex() = default;
        virtual int count() const = 0;
        // Document position of the first character of a line.
        virtual qsizetype start(int line) const = 0;
        // Characters of a line, without its line break.
        virtual qsizetype length(int line) const = 0;
        // The line that holds a document position in [0, text length].
        virtual int lineAt(qsizetype position) const = 0;
    };

    // Line breaks of a text put into the editor: CR LF, lone CR, lone LF and the Unicode
    // line and paragraph separators each become one "\n".
    static QString toEditorBreaks(const QString &text);
    // The editor's "\n" line breaks as CR LF.
    static QString toCrLf(const QString &text);
    // The length of [start, end) of an editor text with each line break counted as CR LF;
    // the range is clipped to the text.
    static qsizetype crLfLength(QStringView text, qsizetype start, qsizetype end);

    // The CR LF position of a document position, which is first clipped to the text.
    static qsizetype toExternal(const LineIndex &lines, qsizetype position);
    // The document position of a CR LF position. A position between CR and LF, or beyond the
    // end of the text, falls on the end of its line; a negative one on the start.
    static qsizetype toDocument(const LineIndex &lines, qsizetype position);
};
