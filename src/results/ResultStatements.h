#pragma once

#include "CResultData.h"

#include <QList>
#include <QString>

// The SQL text forms of result data: identifiers, literals, key conditions and the INSERT,
// UPDATE, DELETE and verification statements built from a model's rows. Pure functions over
// a model; nothing here talks to a database. Rows are addressed by key.
namespace ResultStatements {

// A name as written into statements: in square brackets on MS Jet (owner and name each in
// their own brackets), elsewhere in brackets only when it holds a blank.
QString QuoteIdentifier(const QString &name, bool isJet);
QString QuoteIdentifier(const CResultData &model, const QString &name);

// A cell text as a literal. The markers give NULL; a text of a non-numeric column is quoted
// with quote doubled inside; a function cell and a number are written as they are; an empty
// numeric cell is 0 and an empty function cell of a text column two quotes. A numeric cell
// whose text is not a number is quoted too: it is never written as bare SQL.
QString FormatLiteral(const QString &text, bool numeric, int mark, QChar quote);
QString FormatLiteral(const CResultData &model, const QString &text, int col, int mark);
// True for an SQL number: optional sign, digits with at most one decimal point, optional
// exponent.
bool IsNumberText(QStringView text);

// The table written into INSERT, UPDATE and DELETE.
QString GetStatementTableName(const CResultData &model);

// The columns a key condition compares: the key columns when all are present, otherwise every
// column (first occurrence of a name only).
QList<int> KeyConditionColumns(const CResultData &model);

// "col = literal AND …" over the fetched values of a row (the values as read from the
// database, never the edited ones; an inserted row has only its current values). Empty
// only when no column is compared.
QString BuildKeyCondition(const CResultData &model, int key);

// The condition that finds a changed row again: the key columns with the row's current values.
// False (and no condition) when a key cell is excluded or a function, or there is no key column.
bool BuildCurrentKeyCondition(const CResultData &model, const CResultData::ChangeRecord &change,
                              QString *condition);

// The current cells of a row: its change record when it has one, otherwise its fetched texts.
void CurrentCells(const CResultData &model, int key, QStringList *texts, QList<quint8> *marks);

// Statements on one line without terminator; empty when there is nothing to write. With no
// column list every column is used.
// keepExcluded writes an excluded cell as an ordinary literal instead of leaving it out.
QString BuildInsert(const CResultData &model, int key, const QList<int> *columns = nullptr,
                   bool keepExcluded = false);
QString BuildUpdate(const CResultData &model, int key, const QList<int> *columns = nullptr);
QString BuildDelete(const CResultData &model, int key);
// The SELECT that reads a written row back.
QString BuildVerifySelect(const CResultData &model, const QString &condition);

// One statement per change record in change-list order, each followed by "\r\n".
QString BuildChangeScript(const CResultData &model);

} // namespace ResultStatements
