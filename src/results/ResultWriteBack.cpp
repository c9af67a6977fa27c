/*
 * Writes a result model's pending changes back to its database inside one transaction, then brings
 * the model in line. WriteBack begins the transaction and runs ApplyChanges, which sends one
 * INSERT, DELETE or UPDATE per change record through execute. VerifyChanges then reads each
 * written row back by its current key values into m_reread. Only when both succeed and the commit,
 * where auto-commit is set, goes through does bringModelInLine rewrite the model from m_reread and
 * the change records. m_executed collects every statement sent. Failures end as a message and a
 * false return.
 */
#include "ResultWriteBack.h"

#include "CResultData.h"
#include "ResultStatements.h"

#include "db/CADOCommand.h"
#include "db/CADODatabase.h"
#include "db/CADORecordset.h"
#include "platform/AppSettings.h"

#include <new>
#include <stdexcept>

namespace {
// Keys are zero-based while messages count from one: key 4 is shown as 5.
QString lineMessage(const char *format, int key)
{
    return QString::fromUtf8(format).arg(key + 1);
}

// Both numbers at once, so that a "%" in the error text stays as it is.
QString lineMessage(const char *format, int key, const QString &error)
{
    return QString::fromUtf8(format).arg(QString::number(key + 1), error);
}
} // namespace

ResultWriteBack::ResultWriteBack(CResultData &model)
    : m_model(model)
{
}

bool ResultWriteBack::execute(const QString &sql, long *affected, QString *error)
{
    // Every statement is recorded before it runs, including ones that fail.
    m_executed.append(sql);
    CADOCommand command(m_model.GetSession(), sql);
    const bool ok = command.Execute();
    *affected = ok ? command.GetRecordsAffected() : 0;
    *error = ok ? QString() : command.GetErrorText();
    return ok;
}

bool ResultWriteBack::ApplyChanges(QString *message)
{
    message->clear();
    // Only the statements of this run are kept.
    m_executed.clear();
    for (const CResultData::ChangeRecord &change : m_model.Changes()) {
        const int key = change.key;
        long affected = 0;
        QString error;
        if (change.state & CResultData::RowInserted) {
            const QString sql = ResultStatements::BuildInsert(m_model, key);
            if (sql.isEmpty()) {
                *message = lineMessage("追加しようとする項目はありません(Lineno: %1)", key);
                return false;
            }
            // A statement that succeeds but touches no row also counts as a failure.
            if (!execute(sql, &affected, &error) || affected < 1) {
                *message = lineMessage("データ追加できませんでした(Lineno: %1)\n\n%2", key, error);
                return false;
            }
        } else if (change.state & CResultData::RowDeleted) {
            // The first failing record stops the run. Statements already sent stay inside the
            // transaction, which WriteBack rolls back when auto-commit is set.
            if (!m_model.HasAllKeys()) {
                *message = QStringLiteral("キーがないので、データの削除はできません");
                return false;
            }
            if (!execute(ResultStatements::BuildDelete(m_model, key), &affected, &error)
                || affected < 1) {
                *message = lineMessage("データ削除できませんでした(Lineno: %1)\n\n%2", key, error);
                return false;
            }
        } else if (change.state & CResultData::RowModified) {
            if (!m_model.HasAllKeys()) {
                *message = QStringLiteral("キーがないので、データの更新はできません");
                return false;
            }
            QList<int> changed;
            // Only cells whose current text differs from the fetched text go into the UPDATE.
            for (int c = 0; c < m_model.GetColumnCount(); ++c) {
                if (QStringView(change.texts.at(c)) != m_model.FetchedText(key, c))
                    changed.append(c);
            }
            // A modified record whose cells all match the fetched texts sends nothing.
            if (changed.isEmpty())
                continue;
            const QString sql = ResultStatements::BuildUpdate(m_model, key, &changed);
            if (sql.isEmpty())
                continue; // every changed cell is excluded: nothing to write
            if (!execute(sql, &affected, &error) || affected < 1) {
                *message = lineMessage("データ更新できませんでした(Lineno: %1)\n\n%2", key, error);
                return false;
            }
        }
    }
    // Every failure has already returned, so the message is still empty here and the result is
    // true.
    return message->isEmpty();
}

bool ResultWriteBack::VerifyChanges(QString *message)
{
    message->clear();
    // Both lists are rebuilt on each call.
    m_reread.clear();
    m_unverifiable.clear();
    const int n = m_model.GetColumnCount();
    QList<int> widths;
    // Widths start from the current column widths and only grow to fit the texts read back.
    for (int c = 0; c < n; ++c)
        widths.append(m_model.GetColumnInfo(c).width);
    const int nullWidth = int(AppSettings::instance().nullData.size());
    // A setting of 2 selects a client-side cursor; any other value selects a server-side one.
    const int location =
        AppSettings::instance().cursorLocation == 2 ? Ado::adUseClient : Ado::adUseServer;

    bool failed = false;
    for (const CResultData::ChangeRecord &change : m_model.Changes()) {
        // Rows that were only deleted have nothing to read back. A row both inserted and deleted
        // is still checked.
        if ((change.state & CResultData::RowDeleted) && !(change.state & CResultData::RowInserted))
            continue;
        QString condition;
        // A row without a usable key condition is noted for the final message and is not treated
        // as a failure.
        if (!ResultStatements::BuildCurrentKeyCondition(m_model, change, &condition)) {
            m_unverifiable.append(change.key);
            continue;
        }
        CADORecordset records(m_model.GetSession());
        records.SetMarkers();
        if (!records.Open(ResultStatements::BuildVerifySelect(m_model, condition),
                          Ado::adOpenDynamic, location, Ado::adLockReadOnly, Ado::adCmdText)) {
            *message = records.GetErrorText();
            failed = true;
            continue; // the other rows are still checked
        }
        const long count = records.RecordCount();
        // A row that is gone, or a condition that matches more than one row, stops the check at
        // once.
        if (count == 0) {
            *message = lineMessage("更新データが削除されました(line no: %1)", change.key);
            failed = true;
            break;
        }
        if (count > 1) {
            *message = lineMessage("更新データが複数行存在します(line no: %1)", change.key);
            failed = true;
            break;
        }
        QStringList values;
        for (int c = 0; c < n; ++c) {
            QString text;
            // Columns beyond the recordset's field count are read back as empty texts.
            if (c < records.GetFieldCount())
                records.GetFieldText(c, text);
            widths[c] = qMax(widths[c], CResultData::DisplayWidthOf(text, nullWidth));
            values.append(text);
        }
        records.Close();
        m_reread.insert(change.key, values);
    }
    // The grown widths are applied even when a check failed.
    m_model.SetColumnWidths(widths);
    if (failed)
        return false;
    // Rows that could not be checked still allow success; their one-based numbers are joined with
    // commas into the message.
    if (!m_unverifiable.isEmpty()) {
        QStringList lines;
        for (int key : std::as_const(m_unverifiable))
            lines.append(QString::number(key + 1));
        *message = QStringLiteral("更新データにはキーがない、キーが除外されている、または関数にセット"
                                  "したことにより、\r\nデータが正しく表示できません。(line: %1)"
                                  "\r\n再検索してください")
                       .arg(lines.join(QLatin1Char(',')));
    }
    return true;
}

void ResultWriteBack::bringModelInLine()
{
    QList<int> deleted;
    QList<std::pair<int, QStringList>> appended;
    for (const CResultData::ChangeRecord &change : m_model.Changes()) {
        // A row read back holds what the database made of it (defaults, conversions); a row
        // that could not be read keeps what the user entered.
        const QStringList values = m_reread.value(change.key, change.texts);
        // Inserted records become new rows, deleted ones are collected, and the rest replace their
        // fetched row.
        if (change.state & CResultData::RowInserted)
            appended.append({change.key, values});
        else if (change.state & CResultData::RowDeleted)
            deleted.append(change.key);
        else
            m_model.ReplaceFetchedRow(change.key, values);
    }
    // The change list is cleared before rows are added and the deleted fetched rows are removed.
    m_model.ClearChanges();
    for (const auto &[key, values] : std::as_const(appended))
        m_model.AddRow(values);
    m_model.RemoveFetchedRows(deleted);
}

bool ResultWriteBack::WriteBack(QString *message)
{
    message->clear();
    CADODatabase *session = m_model.GetSession();
    // Without an open session or a table name nothing is attempted, and the message stays empty.
    if (!session || !session->IsOpen() || m_model.GetTableName().isEmpty())
        return false;
    const bool autoCommit = AppSettings::instance().autoCommit != 0;
    try {
        session->ClearError();
        session->BeginTrans();
        if (!session->IsInTransaction()) {
            // Without a transaction a failure half-way could not be taken back.
            *message = session->GetErrorText();
            return false;
        }
        // VerifyChanges runs only after ApplyChanges succeeded.
        bool ok = ApplyChanges(message) && VerifyChanges(message);
        // The model changes only once the database has the rows for good: a commit that
        // fails leaves every change to be sent again.
        if (ok && autoCommit && session->CommitTrans() != 0) {
            *message = session->GetErrorText();
            ok = false;
        }
        // Without auto-commit the transaction is neither committed nor rolled back here.
        if (!ok) {
            if (autoCommit)
                session->RollbackTrans();
            return false;
        }
        // The undo history is cleared only after the model matches the database.
        bringModelInLine();
        m_model.ClearUndoHistory();
        return true;
    } catch (const std::bad_alloc &) {
        *message = QStringLiteral("メモリ不足");
    } catch (const std::exception &error) {
        *message = QString::fromUtf8(error.what());
    } catch (...) {
        *message = QStringLiteral("不明エラー");
    }
    // Any exception from the steps above ends here, with its text as the message.
    if (autoCommit)
        session->RollbackTrans();
    return false;
}
