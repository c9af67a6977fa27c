#pragma once

#include "db/ado/AdoProvider.h"
#include "db/mariadb/MariaHandle.h"
#include "db/mariadb/MariaTypes.h"

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

struct st_mysql_res;
struct st_mysql_stmt;
struct st_mysql_bind;

namespace Ado {

// The results of a command text on MariaDB or MySQL. A text without parameters goes to the
// server as it is (several statements in one call) and its results come back in order,
// each streamed row by row (mysql_use_result), so no result is ever held whole. A text with
// parameters is one prepared statement with bound values. Values are the server's text.
class MariaResult : public ResultStream, private MariaHandle::User
{
public:
    MariaResult(std::shared_ptr<MariaHandle> handle, const QString &text,
                const QList<Parameter> &parameters, int timeoutSeconds);
    ~MariaResult() override;

    void start() override;
    const QList<FieldInfo> &fields() const override { return m_fields; }
    bool fetch() override;
    void value(int column, Variant &out) override;
    qint64 actualSize(int column) override;
    bool appendPlainText(int column, QString &out, bool &isNull) override;
    bool valueIsBytes(int column) override;
    long recordsAffected() const override { return m_recordsAffected; }
    bool nextResult() override;
    void cancel() override;

private:
    // A row read off the connection ahead of its turn: the cells one after another, with
    // each cell's length (-1 for NULL).
    struct StoredRow
    {
        QByteArray data;
        std::vector<int> lengths;
    };
    // A result after the current one, read ahead when the connection was needed elsewhere.
    struct Later
    {
        st_mysql_res *res = nullptr; // rows held by the library, or null for a count
        long affected = -1;
        std::optional<ComError> error;
    };

    void detach() override;
    void checkUsable();
    void startText();
    void startPrepared();
    // Makes the connection's current statement result (just read) the current one.
    void takeResult(st_mysql_res *res, bool stored);
    void describe(st_mysql_res *res);
    long countFor(long affected);
    bool fetchStatementRow();
    void clearCurrent();
    void drain();
    [[noreturn]] void fail(ComError error);
    ComError adjusted(ComError error) const;
    // The current row's cell: null for NULL.
    const char *cell(int column, unsigned long &length) const;

    std::shared_ptr<MariaHandle> m_handle;
    QString m_text;
    QList<Parameter> m_parameters;
    int m_timeout = 0;
    QStringList m_keywords; // the first word of each statement, for the counts
    int m_statement = -1;   // index of the current statement

    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_running{false};
    MariaHandle::Watch m_watch;

    bool m_done = true;     // the connection holds no more results of this text
    bool m_detached = false;
    st_mysql_res *m_res = nullptr; // the current result (streamed, or stored by detach)
    std::deque<StoredRow> m_stored; // the current result's rows read by detach()
    bool m_storedRows = false;
    std::deque<Later> m_later;
    bool m_rowsDone = true;

    // The prepared statement's state.
    st_mysql_stmt *m_stmt = nullptr;
    std::vector<st_mysql_bind> m_binds;
    std::vector<QByteArray> m_buffers;
    std::vector<unsigned long> m_lengths;
    std::vector<char> m_nulls;

    QList<FieldInfo> m_fields;
    std::vector<MariaTypes::Kind> m_kinds;
    std::vector<unsigned long> m_widths; // BIT widths
    char **m_row = nullptr;
    unsigned long *m_rowLengths = nullptr;
    const StoredRow *m_storedRow = nullptr;
    StoredRow m_heldRow;
    long m_recordsAffected = -1;
};

} // namespace Ado
