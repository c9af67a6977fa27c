/*
 * Holds one session's ADO connection and keeps the state around it: connection text, time-outs,
 * transaction flag and last error. Each ADO call runs inside a try block, and a caught COM error
 * becomes the stored error code, description and database error text, so callers test the return
 * value and read GetErrorText. Close drops the connection object and Open makes a new one when
 * needed, so a session can be opened again after closing.
 */
#include "db/CADODatabase.h"

#include "db/AdoErrorText.h"

CADODatabase::CADODatabase()
    : m_connection(Ado::Connection::create())
{}

CADODatabase::~CADODatabase()
{
    Close();
}

void CADODatabase::recordError(const Ado::ComError &error)
{
    RecordError(error.code(), error.source(), error.description());
}

void CADODatabase::RecordError(Ado::Status code, const QString &source, const QString &description)
{
    m_errorCode = code;
    m_errorDescription = description;
    m_errorText = AdoErrorText::format(AdoErrorText::DatabaseError, code, source, description);
}

bool CADODatabase::Open(const QString &connectionText, const QString &user, const QString &password)
{
    // Reopening an open session closes it first, committing any pending transaction, then starts
    // from a fresh connection object.
    if (IsOpen()) {
        Close();
        m_connection = Ado::Connection::create();
    }
    // After Close the pointer is null, so a plain reopen also needs a new object.
    if (!m_connection)
        m_connection = Ado::Connection::create();
    if (!connectionText.isEmpty())
        m_connectionText = connectionText;
    try {
        // Time-outs stored while the session was closed are applied here, on each open.
        m_connection->setConnectionTimeout(m_connectTimeout);
        m_connection->open(m_connectionText, user, password, Ado::adOptionUnspecified);
        m_connection->setCommandTimeout(m_commandTimeout);
        m_inTransaction = false;
        return true;
    } catch (const Ado::ComError &error) {
        recordError(error);
        return false;
    }
}

bool CADODatabase::IsOpen() const
{
    return m_connection && m_connection->state() != Ado::adStateClosed;
}

void CADODatabase::Close()
{
    if (!IsOpen())
        return;
    try {
        // A pending transaction is committed, not rolled back, on close; a failed commit is
        // recorded but does not stop the close.
        if (IsInTransaction()) {
            m_connection->commitTrans();
            m_inTransaction = false;
        }
    } catch (const Ado::ComError &error) {
        recordError(error);
    }
    try {
        m_connection->close();
    } catch (const Ado::ComError &error) {
        recordError(error);
    }
    m_inTransaction = false;
    // Dropping the connection makes connection() null and IsOpen false until the next Open.
    m_connection.reset();
}

void CADODatabase::SetConnection(std::shared_ptr<Ado::Connection> connection)
{
    m_connection = std::move(connection);
    m_inTransaction = false;
}

void CADODatabase::SetCommandTimeout(int seconds)
{
    m_commandTimeout = seconds;
    if (IsOpen())
        m_connection->setCommandTimeout(seconds);
}

bool CADODatabase::IsInTransaction() const
{
    // A provider that knows the server's state answers, so that a BEGIN, COMMIT or ROLLBACK
    // typed by the user keeps the flag in step.
    if (IsOpen()) {
        if (const Ado::ProviderSession *session = m_connection->session()) {
            if (const std::optional<bool> active = session->transactionActive())
                return *active;
        }
    }
    return m_inTransaction;
}

long CADODatabase::BeginTrans()
{
    // No nested transaction is started: inside one, 1 is returned without a new begin.
    if (IsInTransaction())
        return 1;
    if (!m_connection) {
        RecordError(Ado::E_Pointer, QStringLiteral("ADODB.Connection"),
                    Ado::statusMessage(Ado::E_Pointer));
        return 1;
    }
    try {
        const long level = m_connection->beginTrans();
        m_inTransaction = true;
        return level;
    } catch (const Ado::ComError &error) {
        recordError(error);
        return 1;
    }
}

long CADODatabase::CommitTrans()
{
    if (!m_connection) {
        RecordError(Ado::E_Pointer, QStringLiteral("ADODB.Connection"),
                    Ado::statusMessage(Ado::E_Pointer));
        return 1;
    }
    try {
        m_connection->commitTrans();
        m_inTransaction = false;
        return 0;
    } catch (const Ado::ComError &error) {
        recordError(error);
        return 1;
    }
}

long CADODatabase::RollbackTrans()
{
    if (!m_connection) {
        RecordError(Ado::E_Pointer, QStringLiteral("ADODB.Connection"),
                    Ado::statusMessage(Ado::E_Pointer));
        return 1;
    }
    try {
        m_connection->rollbackTrans();
        m_inTransaction = false;
        return 0;
    } catch (const Ado::ComError &error) {
        recordError(error);
        return 1;
    }
}

QString CADODatabase::ErrorsText() const
{
    if (!m_connection)
        return {};
    QString text;
    // Two errors A and B give "\nA\n\n\nB\n\n", chopped to "\nA\n\n\nB"; with no errors the text
    // stays empty.
    for (const Ado::ErrorRecord &error : m_connection->errors())
        text += QLatin1Char('\n') + error.description + QStringLiteral("\n\n");
    text.chop(2);
    return text;
}

void CADODatabase::ClearError()
{
    m_errorCode = 0;
    m_errorText.clear();
    m_errorDescription.clear();
}
