#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class CResultData;

// Sends the pending changes of a result model to its session as INSERT, DELETE and UPDATE
// statements in one transaction, reads every written row back, and makes the model match
// the database. Runs synchronously on the UI thread; a failure leaves every change record,
// mark and undo step of the model as it was.
class ResultWriteBack
{
public:
    explicit ResultWriteBack(CResultData &model);

    // True on success, with a warning text (may be empty) in message; false with the error
    // text (empty when the session is closed or the result has no table).
    bool WriteBack(QString *message);

    // The steps of WriteBack, each leaving its error in message. VerifyChanges reads the
    // written rows back and leaves the warning text; the model is brought in line with the
    // database only by WriteBack, after the commit.
    bool ApplyChanges(QString *message);
    bool VerifyChanges(QString *message);

    // Statements executed by the last ApplyChanges, in order (for tests and benchmarks).
    const QStringList &executed() const { return m_executed; }

private:
    bool execute(const QString &sql, long *affected, QString *error);
    void bringModelInLine();

    CResultData &m_model;
    QStringList m_executed;
    QHash<int, QStringList> m_reread; // key -> values read back
    QList<int> m_unverifiable;        // keys of rows that could not be read back
};
