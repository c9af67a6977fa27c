#pragma once

#include "SqlColourScanner.h"

#include "platform/ColorRef.h"

#include <QTextCharFormat>
#include <array>

class QTextDocument;

// The colours of the editor's styles as character formats, laid on the line layouts of a
// document rather than on its text, so that colouring is never an edit, and read back from
// there. All members are to be called from the UI thread only.
class DocumentColours
{
public:
    using Styles = std::array<ColorRef, SqlColourScanner::StyleCount>;

    // The editor's colours before any settings are applied.
    DocumentColours();

    ColorRef style(SqlColourScanner::Style style) const { return m_styles[style]; }
    void setStyles(const Styles &styles);

    // Colours [start, end) of a document (document positions) with the ranges of a scan;
    // colours outside [start, end) stay as they are, and an empty result uncolours it. The
    // document reports each line whose colours change as a contents change.
    void apply(QTextDocument *document, qsizetype start, qsizetype end,
               const SqlColourScanner::Result &result) const;
    // Style at a document position, StyleCount when uncoloured.
    static SqlColourScanner::Style styleAt(const QTextDocument *document, qsizetype position);

private:
    void rebuildFormats();

    Styles m_styles;
    QTextCharFormat m_formats[SqlColourScanner::StyleCount];
};
