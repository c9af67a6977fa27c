#pragma once

#include "CrLfPositions.h"

class QTextDocument;

// The blocks of a text document as the lines of a CR LF position mapping: one block per line,
// the block separator being the line break. Reads the document it is given, which must
// outlive it.
class DocumentLines : public CrLfPositions::LineIndex
{
public:
    explicit DocumentLines(const QTextDocument *document) : m_document(document) {}

    int count() const override;
    qsizetype start(int line) const override;
    qsizetype length(int line) const override;
    int lineAt(qsizetype position) const override;

private:
    const QTextDocument *m_document;
};
