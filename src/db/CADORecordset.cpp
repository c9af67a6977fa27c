/*
 * Wraps one ADO record set on a shared connection: opening a source text, a command or a schema
 * rowset, moving through rows, and rendering field values as text with null, variant and binary
 * markers. Failures go through queryError, which stores the code and a query error text naming the
 * source and passes that text to a process-wide reporter that any thread can set. Field texts are
 * rendered into the caller's buffer, and a failed render is rolled back so no partial text reaches
 * it.
 */
#include "db/CADORecordset.h"

#include "db/AdoErrorText.h"
#include "db/CADOCommand.h"
#include "db/CADODatabase.h"
#include "db/FieldText.h"
#include "db/ado/AdoConnection.h"

#include <mutex>

namespace {
// Guards the reporter, which can be replaced on one thread while another reports an error.
std::mutex reporterMutex;
std::function<void(const QString &)> &reporter()
{
    // A function-local static, so it is constructed on first use whatever the order in which
    // globals are initialised.
    static std::function<void(const QString &)> instance;
    return instance;
}
} // namespace

void CADORecordset::setErrorReporter(std::function<void(const QString &)> function)
{
    std::lock_guard lock(reporterMutex);
    reporter() = std::move(function);
}

CADORecordset::CADORecordset(const CADODatabase *session)
    : CADORecordset(session ? session->connection() : nullptr)
{}

CADORecordset::CADORecordset(std::shared_ptr<Ado::Connection> connection)
    : m_recordset(Ado::Recordset::create())
    , m_connection(std::move(connection))
{}

CADORecordset::~CADORecordset()
{
    // A running asynchronous fetch or execution is cancelled before the record set goes away.
    if (m_recordset)
        m_recordset->cancel();
}

bool CADORecordset::queryError(const Ado::ComError &error)
{
    m_errorCode = error.code();
    m_errorText = AdoErrorText::format(AdoErrorText::QueryError, error.code(), error.source(),
                                       error.description(), m_source);
    // The reporter is copied under the lock and called outside it, so a reporter that is slow, or
    // that sets a new reporter itself, does not block other threads or deadlock.
    std::function<void(const QString &)> report;
    {
        std::lock_guard lock(reporterMutex);
        report = reporter();
    }
    if (report)
        report(m_errorText);
    return false;
}

static Ado::ComError missingInstance()
{
    return Ado::ComError(Ado::E_Pointer, QStringLiteral("ADODB.Recordset"),
                         Ado::statusMessage(Ado::E_Pointer));
}

bool CADORecordset::Open(const QString &source, int cursorType, int cursorLocation, int lockType,
                         int options)
{
    // Leading white space is dropped from the source, so error texts show the statement from its
    // first word; an empty source reopens the previous one.
    if (!source.isEmpty()) {
        qsizetype start = 0;
        while (start < source.size() && source[start].isSpace())
            ++start;
        m_source = source.mid(start);
    }
    try {
        if (!m_recordset || !m_connection)
            throw missingInstance();
        // An open record set is closed first, after cancelling any pending edit, so the same
        // object can be reused for each query.
        if (m_recordset->state() != Ado::adStateClosed) {
            CancelUpdate();
            m_recordset->close();
        }
        m_recordset->setCursorType(cursorType);
        m_recordset->setCursorLocation(cursorLocation);
        m_recordset->setLockType(lockType);
        m_recordset->setCacheSize(Ado::DefaultCacheSize);
        m_errorCode = 0;
        m_errorText.clear();
        m_recordset->open(m_source, m_connection, cursorType, lockType, options);
        return true;
    } catch (const Ado::ComError &error) {
        return queryError(error);
    }
}

bool CADORecordset::ExecuteCommand(CADOCommand &command, int cursorLocation, int options)
{
    m_source = command.GetText();
    try {
        if (!m_recordset || !m_connection)
            throw missingInstance();
        if (m_recordset->state() != Ado::adStateClosed)
            m_recordset->close();
        // The cursor location is set on the connection, not on the record set.
        m_connection->setCursorLocation(cursorLocation);
        auto adoCommand = command.command();
        // The command is rebound to this record set's connection, whatever connection it was built
        // with.
        adoCommand->setActiveConnection(m_connection);
        m_errorCode = 0;
        m_errorText.clear();
        // The record set passed in is replaced by the one execute returns.
        m_recordset = adoCommand->execute(nullptr, options, m_recordset);
        return true;
    } catch (const Ado::ComError &error) {
        return queryError(error);
    }
}

bool CADORecordset::NextRecordset(long *recordsAffected)
{
    try {
        if (!m_recordset)
            throw missingInstance();
        auto next = m_recordset->nextRecordset(recordsAffected);
        // Having no further result is not an error: false with the error state untouched and the
        // current record set kept.
        if (!next)
            return false;
        m_recordset = std::move(next);
        return true;
    } catch (const Ado::ComError &error) {
        if (recordsAffected)
            *recordsAffected = -1;
        return queryError(error);
    }
}

void CADORecordset::Close()
{
    // A pending edit is cancelled even when the record set is already closed.
    CancelUpdate();
    if (!m_recordset || m_recordset->state() == Ado::adStateClosed)
        return;
    try {
        m_recordset->close();
    } catch (const Ado::ComError &error) {
        queryError(error);
    }
}

bool CADORecordset::IsOpen() const
{
    // Open only when both the connection and the record set are open; a connection closed under
    // the record set makes it read as closed.
    return m_connection && m_connection->state() != Ado::adStateClosed && m_recordset
           && m_recordset->state() != Ado::adStateClosed;
}

bool CADORecordset::IsEOF() const
{
    // Without a record set, reading is treated as at the end, so row loops end at once.
    return !m_recordset || m_recordset->eof();
}

bool CADORecordset::MoveFirst()
{
    try {
        if (!m_recordset)
            throw missingInstance();
        m_recordset->moveFirst();
        return true;
    } catch (const Ado::ComError &error) {
        return queryError(error);
    }
}

bool CADORecordset::MoveNext()
{
    try {
        if (!m_recordset)
            throw missingInstance();
        m_recordset->moveNext();
        return true;
    } catch (const Ado::ComError &error) {
        return queryError(error);
    }
}

bool CADORecordset::RefreshFields()
{
    try {
        if (!m_recordset)
            throw missingInstance();
        m_recordset->refreshFields();
        return true;
    } catch (const Ado::ComError &error) {
        return queryError(error);
    }
}

bool CADORecordset::Cancel()
{
    if (!m_recordset)
        return false;
    m_recordset->cancel();
    return true;
}

long CADORecordset::RecordCount()
{
    try {
        if (!m_recordset)
            throw missingInstance();
        // Providers that cannot say answer -1; the rows are then counted by walking them.
        long count = m_recordset->recordCount();
        if (count != -1)
            return count;
        count = 0;
        // Rows are kept before the walk, then the cursor is set back on the first row: three rows
        // give 3 with the cursor on the first, an empty set gives 0 and no move.
        m_recordset->keepRows();
        if (!m_recordset->eof())
            m_recordset->moveFirst();
        while (!m_recordset->eof()) {
            ++count;
            m_recordset->moveNext();
        }
        if (count != 0)
            m_recordset->moveFirst();
        return count;
    } catch (const Ado::ComError &error) {
        queryError(error);
        // -1 rather than 0, so a failed count is not taken for an empty result.
        return -1;
    }
}

long CADORecordset::RecordsAffected() const
{
    return m_recordset ? m_recordset->recordsAffected() : -1;
}

int CADORecordset::GetFieldCount() const
{
    return m_recordset ? m_recordset->fieldCount() : 0;
}

CADORecordset::FieldInfo CADORecordset::GetFieldInfo(int index) const
{
    FieldInfo info;
    // An index out of range gives the default info rather than an error, and nothing is reported.
    if (!m_recordset || index < 0 || index >= m_recordset->fieldCount())
        return info;
    const Ado::FieldInfo &field = m_recordset->field(index);
    info.name = field.name;
    info.type = field.type;
    info.definedSize = field.definedSize;
    info.attributes = field.attributes;
    // The actual size exists only on a current row; a failed read leaves the default size and is
    // not reported.
    if (!m_recordset->eof()) {
        try {
            info.actualSize = m_recordset->actualSize(index);
        } catch (const Ado::ComError &) {
        }
    }
    return info;
}

int CADORecordset::GetFieldIndex(const QString &name) const
{
    return m_recordset ? m_recordset->fieldIndex(name) : -1;
}

bool CADORecordset::renderField(int index, QString &buffer, bool append)
{
    // A read that fails part way (a long value whose rest cannot be read) leaves the caller's
    // text as it was: a whole text is rendered aside and swapped in, an appended one is cut
    // back.
    QString &out = append ? buffer : m_rendered;
    // Appending to "ab" a field that fails after writing "x" cuts the buffer back to "ab".
    const qsizetype start = append ? buffer.size() : 0;
    try {
        if (!m_recordset)
            throw missingInstance();
        if (index < 0 || index >= m_recordset->fieldCount())
            throw Ado::ComError(Ado::AdErrItemNotFound, QStringLiteral("ADODB.Fields"),
                                Ado::statusMessage(Ado::AdErrItemNotFound));
        if (m_recordset->state() == Ado::adStateClosed || m_recordset->eof())
            throw Ado::ComError(Ado::AdErrNoCurrentRecord, QStringLiteral("ADODB.Field"),
                                Ado::statusMessage(Ado::AdErrNoCurrentRecord));
        if (!append)
            out.resize(0); // keeps the capacity of the reused text
        appendRendered(index, out);
        // The swap hands the new text to the caller and keeps the caller's old storage in
        // m_rendered for the next render.
        if (!append)
            buffer.swap(m_rendered);
        return true;
    } catch (const Ado::ComError &error) {
        out.resize(start);
        return queryError(error);
    }
}

void CADORecordset::appendRendered(int index, QString &out)
{
    bool isNull = false;
    // Fields the record set can give as plain text are written straight into the output, with the
    // null marker for a null value.
    if (m_recordset->appendPlainText(index, out, isNull)) {
        if (isNull)
            out += m_markers.nullText;
        return;
    }
    const int type = m_recordset->field(index).type;
    if (m_recordset->valueIsBytes(index)) {
        // Shown as a marker; the bytes are not read for that.
        out += (type == Ado::adVariant || type == Ado::adPropVariant) ? m_markers.variantText
                                                                     : m_markers.binaryText;
        return;
    }
    // Other values are read into the reused m_cell and converted by FieldText with the same
    // markers.
    m_recordset->value(index, m_cell);
    FieldText::appendFieldText(type, m_cell, m_markers, out);
}

bool CADORecordset::GetFieldText(int index, QString &text)
{
    return renderField(index, text, false);
}

bool CADORecordset::GetFieldText(const QString &name, QString &text)
{
    const int index = GetFieldIndex(name);
    // An unknown name is recorded and reported as item-not-found, just as a bad index is.
    if (index < 0)
        return queryError(Ado::ComError(Ado::AdErrItemNotFound, QStringLiteral("ADODB.Fields"),
                                        Ado::statusMessage(Ado::AdErrItemNotFound)));
    return GetFieldText(index, text);
}

bool CADORecordset::AppendFieldText(int index, QString &buffer)
{
    return renderField(index, buffer, true);
}

bool CADORecordset::AppendRowTexts(QString &buffer, std::vector<qint32> &ends)
{
    // The buffer length and end count are saved so that a failure on any field removes the whole
    // row.
    const qsizetype start = buffer.size();
    const size_t firstEnd = ends.size();
    try {
        if (!m_recordset)
            throw missingInstance();
        if (m_recordset->state() == Ado::adStateClosed || m_recordset->eof())
            throw Ado::ComError(Ado::AdErrNoCurrentRecord, QStringLiteral("ADODB.Field"),
                                Ado::statusMessage(Ado::AdErrNoCurrentRecord));
        const int count = m_recordset->fieldCount();
        for (int i = 0; i < count; ++i) {
            appendRendered(i, buffer);
            // Each entry is the running end offset of a field in buffer: fields "1" and "ab"
            // appended to an empty buffer give "1ab" with ends 1 and 3.
            ends.push_back(qint32(buffer.size()));
        }
        return true;
    } catch (const Ado::ComError &error) {
        buffer.resize(start);
        ends.resize(firstEnd);
        return queryError(error);
    }
}

bool CADORecordset::GetValue(int index, Ado::Variant &value)
{
    try {
        if (!m_recordset)
            throw missingInstance();
        // Unlike the text readers, this makes no index or current-row check; the record set's own
        // error is reported.
        m_recordset->value(index, value);
        return true;
    } catch (const Ado::ComError &error) {
        return queryError(error);
    }
}

bool CADORecordset::GetValue(const QString &name, Ado::Variant &value)
{
    const int index = GetFieldIndex(name);
    if (index < 0)
        return queryError(Ado::ComError(Ado::AdErrItemNotFound, QStringLiteral("ADODB.Fields"),
                                        Ado::statusMessage(Ado::AdErrItemNotFound)));
    return GetValue(index, value);
}

bool CADORecordset::GetValueText(const QString &name, QString &text)
{
    Ado::Variant value;
    if (!GetValue(name, value))
        return false;
    // A failed lookup or read has already reported its error and gives false here.
    return FieldText::readValue(value, m_markers.nullText, text);
}

bool CADORecordset::IsFieldNull(const QString &name)
{
    Ado::Variant value;
    // A failed lookup also gives false, so only the recorded error code tells it from a field that
    // is not null.
    if (!GetValue(name, value))
        return false;
    return value.isEmptyOrNull();
}

bool CADORecordset::openSchema(int schema, const QList<Ado::Variant> &restrictions)
{
    // The source is cleared so a schema error text names no earlier query.
    m_source.clear();
    try {
        if (!m_recordset || !m_connection)
            throw missingInstance();
        if (m_recordset->state() != Ado::adStateClosed)
            m_recordset->close();
        m_errorCode = 0;
        m_errorText.clear();
        // The connection returns a new record set, which replaces this one.
        m_recordset = m_connection->openSchema(schema, restrictions);
        return true;
    } catch (const Ado::ComError &error) {
        return queryError(error);
    }
}

bool CADORecordset::OpenSchema(int schema)
{
    return openSchema(schema, {});
}

bool CADORecordset::OpenSchema(int schema, const QString &fourthRestriction)
{
    // Only the fourth restriction is given; the first three are empty values, which restrict
    // nothing.
    return openSchema(schema, {Ado::Variant(), Ado::Variant(), Ado::Variant(),
                               Ado::Variant::fromText(fourthRestriction)});
}

bool CADORecordset::OpenSchema(int schema, const QStringList &restrictions)
{
    QList<Ado::Variant> values;
    // An empty string becomes an empty value, so it places no restriction.
    for (const QString &text : restrictions)
        values.append(text.isEmpty() ? Ado::Variant() : Ado::Variant::fromText(text));
    return openSchema(schema, values);
}

void CADORecordset::SetMarkers()
{
    // Resets all three markers to the class constants.
    m_markers = {NullMarker, VariantMarker, BinaryMarker};
}
