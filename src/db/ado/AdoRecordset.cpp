/*
 * Implements Recordset over a provider ResultStream. open() and execute() prepare a stream through
 * the connection's session. runExecution() then starts it, on the caller's thread or on a worker
 * thread, and takeCurrentResult() loads the fields and the first row. Forward-only reading pulls
 * each row from the stream. Buffered reading copies rows into m_rows one ahead of the position.
 * m_cancelMutex guards every swap of m_stream against cancel() from other threads, and m_state is
 * atomic for the same reason. nextRecordset() hands the shared stream to a new Recordset and
 * closes this one.
 */
#include "db/ado/AdoRecordset.h"

#include "db/ado/AdoConnection.h"

namespace Ado {

namespace {
const QString ComponentSource = QStringLiteral("ADODB.Recordset");

[[noreturn]] void fail(Status code)
{
    throw ComError(code, ComponentSource, statusMessage(code));
}
} // namespace

std::shared_ptr<Recordset> Recordset::create()
{
    return std::shared_ptr<Recordset>(new Recordset());
}

Recordset::~Recordset()
{
    // Cancels first so that a worker blocked in start() returns, and only then joins it.
    cancel();
    joinWorker();
}

void Recordset::joinWorker()
{
    if (!m_worker.joinable())
        return;
    // The worker lambda holds a shared_ptr, so the destructor can run on the worker itself. A
    // std::thread cannot join itself, so it is detached there.
    if (m_worker.get_id() == std::this_thread::get_id())
        m_worker.detach(); // the execution thread itself lets go of the record set
    else
        m_worker.join();
}

// Switches a forward-only set to buffered mode with the current row as kept row 0. m_bufferStart
// keeps the forward position, so MoveFirst works only if this was called at position 0.
// m_streamAtEnd copies EOF so that fetchAhead never reads past the end.
void Recordset::keepRows()
{
    checkOpen();
    if (m_buffered)
        return;
    m_rows.clear();
    m_bufferStart = m_position;
    m_streamAtEnd = m_eof;
    if (!m_eof) {
        std::vector<Variant> row(size_t(m_fields.size()));
        for (int i = 0; i < m_fields.size(); ++i)
            m_stream->value(i, row[size_t(i)]);
        m_rows.push_back(std::move(row));
    }
    m_position = 0;
    m_buffered = true;
}

void Recordset::open(const QString &source, const std::shared_ptr<Connection> &connection,
                     int cursorType, int lockType, int options)
{
    if (m_state.load() != adStateClosed)
        fail(AdErrObjectOpen);
    if (!connection || connection->state() == adStateClosed)
        fail(AdErrObjectClosed);
    // adOpenUnspecified and a lock type of 0 or less keep the settings made earlier through the
    // setters.
    if (cursorType != adOpenUnspecified)
        m_cursorType = cursorType;
    if (lockType > 0)
        m_lockType = lockType;
    execute(connection, source, {}, options, nullptr);
}

void Recordset::execute(const std::shared_ptr<Connection> &connection, const QString &source,
                        const QList<Parameter> &parameters, int options, Command *command)
{
    if (m_state.load() != adStateClosed)
        fail(AdErrObjectOpen);
    if (!connection || !connection->session())
        fail(AdErrObjectClosed);
    // Reaps a finished asynchronous worker before m_worker is assigned again; assigning over a
    // joinable std::thread terminates the program.
    joinWorker();
    m_connection = connection;
    m_source = source;
    m_parameters = parameters;
    m_recordsAffected = -1;
    connection->clearErrors();

    QString text = source;
    int cursorType = m_cursorType;
    int lockType = m_lockType;
    int opts = options;
    // WillExecute is raised before the text is checked for NUL and prepared.
    connection->raiseWillExecute(text, cursorType, lockType, opts, command, this);

    std::unique_ptr<ResultStream> stream;
    try {
        // Client libraries read a command text up to its first NUL and would run, or loop on,
        // what stands before it.
        if (text.contains(QChar(0)))
            throw ComError(DB_E_ErrorsInCommand, QStringLiteral("ADODB.Recordset"),
                           QStringLiteral("SQL 文に NUL 文字 (U+0000) が含まれています。"));
        stream = connection->session()->prepare(text, parameters, connection->commandTimeout());
    } catch (const ComError &error) {
        // A prepare failure is recorded and still reported through ExecuteComplete with -1 before
        // it is rethrown; the state stays closed.
        connection->recordError(error.record());
        connection->raiseExecuteComplete(-1, &error.record(), command, this);
        throw;
    }
    {
        // The stream is installed under the mutex, so a concurrent cancel() sees either no stream
        // or this one, never a half-set pointer.
        std::lock_guard lock(m_cancelMutex);
        m_stream = std::move(stream);
        m_cancelled = false;
    }
    // adOptionUnspecified is tested first so that its bits are never read as adAsyncExecute.
    const bool async = options != adOptionUnspecified && (options & adAsyncExecute);
    if (async) {
        // Open plus Executing lets cancel() act while the worker runs start().
        m_state = adStateOpen | adStateExecuting;
        // Capturing shared_from_this keeps the record set alive until the worker ends. Only
        // create() builds instances, so the shared owner this needs always exists.
        m_worker = std::thread([self = shared_from_this(), command, options] {
            self->runExecution(command, options, true);
        });
    } else {
        m_state = adStateExecuting;
        runExecution(command, options, false);
    }
}

// Takes a stream that is already started and loads its first result without calling start() or
// raising ExecuteComplete.
void Recordset::adopt(const std::shared_ptr<Connection> &connection,
                      std::unique_ptr<ResultStream> stream, const QString &source)
{
    m_connection = connection;
    m_source = source;
    {
        std::lock_guard lock(m_cancelMutex);
        m_stream = std::move(stream);
        m_cancelled = false;
    }
    takeCurrentResult();
}

void Recordset::runExecution(Command *command, int options, bool async)
{
    Q_UNUSED(options);
    std::shared_ptr<Connection> connection = m_connection;
    try {
        m_stream->start();
        takeCurrentResult();
    } catch (const ComError &error) {
        {
            std::lock_guard lock(m_cancelMutex);
            m_stream.reset();
        }
        m_fields.clear();
        m_rows.clear();
        m_eof = true;
        m_state = adStateClosed;
        connection->recordError(error.record());
        connection->raiseExecuteComplete(-1, &error.record(), command, this);
        if (!async)
            throw;
        return;
    }
    connection->raiseExecuteComplete(m_recordsAffected, nullptr, command, this);
}

void Recordset::takeCurrentResult()
{
    m_fields = m_stream->fields();
    m_recordsAffected = m_stream->recordsAffected();
    m_rows.clear();
    m_position = 0;
    m_bufferStart = 0;
    m_streamAtEnd = false;
    // Any cursor type other than forward-only, or the client location, buffers rows. For example,
    // adOpenStatic with adUseServer is buffered, while forward-only with adUseServer reads the
    // stream directly.
    m_buffered = m_cursorType != adOpenForwardOnly || m_cursorLocation == adUseClient;
    // A result without fields is a statement without rows. It leaves the set closed but keeps the
    // stream and the count for NextRecordset.
    if (m_fields.isEmpty()) {
        m_eof = true;
        m_streamAtEnd = true;
        m_state = adStateClosed;
        return;
    }
    if (scrollable()) {
        fetchAhead();
        m_eof = m_rows.empty();
    } else {
        m_eof = !m_stream->fetch();
    }
    m_state = adStateOpen;
}

// Reads exactly one row into the buffer. A false fetch marks the end, so the stream is never asked
// again.
void Recordset::fetchAhead()
{
    if (m_streamAtEnd)
        return;
    if (!m_stream->fetch()) {
        m_streamAtEnd = true;
        return;
    }
    std::vector<Variant> row(size_t(m_fields.size()));
    for (int i = 0; i < m_fields.size(); ++i)
        m_stream->value(i, row[size_t(i)]);
    m_rows.push_back(std::move(row));
}

void Recordset::checkOpen() const
{
    if (m_state.load() == adStateClosed)
        fail(AdErrObjectClosed);
}

void Recordset::refreshFields()
{
    // Refused while executing, because start() may still be setting up the fields on another
    // thread.
    if (m_state.load() & adStateExecuting)
        fail(AdErrOperationNotAllowed);
    checkOpen();
    if (m_stream)
        m_fields = m_stream->fields();
}

void Recordset::close()
{
    cancel();
    joinWorker();
    // Fails only when there is no stream left. A set closed by a field-less result still holds its
    // stream, so close() succeeds on it and releases it.
    if (m_state.load() == adStateClosed && !m_stream)
        fail(AdErrObjectClosed);
    {
        std::lock_guard lock(m_cancelMutex);
        m_stream.reset();
    }
    m_fields.clear();
    m_rows.clear();
    m_eof = true;
    m_state = adStateClosed;
}

bool Recordset::eof() const
{
    // moveNext fetches ahead whenever the position reaches the buffer's end, so position equal to
    // size means the stream is exhausted.
    if (scrollable())
        return m_position >= qsizetype(m_rows.size());
    return m_eof;
}

long Recordset::recordCount()
{
    checkOpen();
    if (!scrollable())
        return -1;
    // Reads every remaining row into memory; the position does not move.
    while (!m_streamAtEnd)
        fetchAhead();
    return long(m_rows.size());
}

void Recordset::moveFirst()
{
    checkOpen();
    if (scrollable()) {
        // Rows before the first kept one are gone, so a set buffered by keepRows past position 0
        // cannot go back.
        if (m_bufferStart != 0)
            fail(DB_E_CantScrollBackwards);
        m_position = 0;
        return;
    }
    // A forward-only cursor can only stay where it started.
    if (m_position != 0)
        fail(DB_E_CantScrollBackwards);
}

void Recordset::moveNext()
{
    checkOpen();
    if (eof())
        fail(AdErrNoCurrentRecord);
    // In forward-only mode m_position only counts moves, which lets moveFirst tell whether the
    // cursor has left its start.
    ++m_position;
    if (scrollable()) {
        if (m_position >= qsizetype(m_rows.size()))
            fetchAhead();
    } else {
        m_eof = !m_stream->fetch();
    }
}

std::shared_ptr<Recordset> Recordset::nextRecordset(long *recordsAffected)
{
    joinWorker();
    std::shared_ptr<ResultStream> stream;
    {
        std::lock_guard lock(m_cancelMutex);
        // The stream is shared so that it outlives this record set's reset once the next one has
        // taken it.
        stream = m_stream;
    }
    if (!stream) {
        if (recordsAffected)
            *recordsAffected = -1;
        return nullptr;
    }
    bool more = false;
    try {
        // Running the next statement is an execution that cancel() may stop.
        m_state = m_state.load() | adStateExecuting;
        more = stream->nextResult();
        m_state = m_state.load() & ~adStateExecuting;
    } catch (const ComError &error) {
        m_state = m_state.load() & ~adStateExecuting;
        // On an error this record set keeps its stream and its open state.
        if (m_connection)
            m_connection->recordError(error.record());
        throw;
    }
    // The next set inherits the cursor settings, the connection, the source and the stream, and
    // takeCurrentResult picks its reading mode.
    auto next = more ? create() : nullptr;
    if (next) {
        next->m_cursorType = m_cursorType;
        next->m_cursorLocation = m_cursorLocation;
        next->m_lockType = m_lockType;
        next->m_cacheSize = m_cacheSize;
        next->m_connection = m_connection;
        next->m_source = m_source;
        next->m_stream = stream;
        next->takeCurrentResult();
        if (recordsAffected)
            *recordsAffected = next->m_recordsAffected;
    } else if (recordsAffected) {
        *recordsAffected = -1;
    }
    {
        // Whether or not a next result exists, this record set ends closed.
        std::lock_guard lock(m_cancelMutex);
        m_stream.reset();
    }
    m_fields.clear();
    m_rows.clear();
    m_eof = true;
    m_state = adStateClosed;
    return next;
}

void Recordset::cancel()
{
    // Only a pending execution is stopped; rows already being read are not affected (the
    // reader stops on its own flag).
    std::lock_guard lock(m_cancelMutex);
    // Acts only while Executing is set; on a completed execution it does nothing.
    if (m_stream && (m_state.load() & adStateExecuting)) {
        m_cancelled = true;
        m_stream->cancel();
    }
}

int Recordset::fieldIndex(const QString &name) const
{
    // Linear search, so with duplicate names the first match wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Recordset::value(int index, Variant &out)
{
    checkOpen();
    if (index < 0 || index >= m_fields.size())
        fail(AdErrItemNotFound);
    if (eof())
        fail(AdErrNoCurrentRecord);
    // Buffered mode copies the kept value; forward-only mode reads the stream's current row.
    if (scrollable())
        out = m_rows[size_t(m_position)][size_t(index)];
    else
        m_stream->value(index, out);
}

qint64 Recordset::actualSize(int index)
{
    checkOpen();
    if (index < 0 || index >= m_fields.size())
        fail(AdErrItemNotFound);
    if (eof())
        fail(AdErrNoCurrentRecord);
    if (!scrollable())
        return m_stream->actualSize(index);
    const Variant &v = m_rows[size_t(m_position)][size_t(index)];
    // A byte array counts its bytes, and a text counts its UTF-16 units, so "abc" gives 3. Other
    // types fall back to the field's defined size.
    if (v.vt() == (VT_ARRAY | VT_UI1))
        return v.bytes().size();
    switch (v.baseType()) {
    case VT_EMPTY:
    case VT_NULL:
        return 0;
    case VT_BSTR:
        return v.text().size();
    case VT_DECIMAL:
        return 19;
    default:
        return m_fields[index].definedSize;
    }
}

} // namespace Ado
