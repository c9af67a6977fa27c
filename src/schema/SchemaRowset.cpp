/*
 * Wraps one schema recordset behind calls that catch their COM and standard exceptions and turn
 * them into a failed flag, a code and a formatted text. open resets all state and runs the query;
 * callers then loop with atEnd and next, reading fields by name or position. Field names resolve
 * to positions through a cache that open clears. Each read goes through readAt into the shared
 * m_cell buffer, so a value is only valid until the next read.
 */
#include "schema/SchemaRowset.h"

#include "db/AdoErrorText.h"
#include "db/FieldText.h"
#include "db/ado/AdoConnection.h"
#include "db/ado/AdoError.h"
#include "db/ado/AdoRecordset.h"

SchemaRowset::SchemaRowset() = default;
SchemaRowset::~SchemaRowset() = default;

void SchemaRowset::recordError(Ado::Status code, const QString &source,
                               const QString &description)
{
    m_failed = true;
    m_errorCode = code;
    m_errorText = AdoErrorText::format(AdoErrorText::QueryError, code, source, description);
}

bool SchemaRowset::open(const std::shared_ptr<Ado::Connection> &connection, int schema,
                        const QStringList &restrictions)
{
    // Clearing everything first lets one object be opened again and drops the previous error and
    // cached field positions.
    m_recordset.reset();
    m_indexes.clear();
    m_failed = false;
    m_errorText.clear();
    m_errorCode = 0;
    if (!connection || connection->state() == Ado::adStateClosed) {
        recordError(Ado::AdErrObjectClosed, QStringLiteral("ADODB.Connection"),
                    Ado::statusMessage(Ado::AdErrObjectClosed));
        return false;
    }
    QList<Ado::Variant> values;
    values.reserve(restrictions.size());
    for (const QString &text : restrictions)
        values.append(text.isEmpty() ? Ado::Variant() : Ado::Variant::fromText(text));
    try {
        m_recordset = connection->openSchema(schema, values);
        return true;
    } catch (const Ado::ComError &error) {
        recordError(error.code(), error.source(), error.description());
        return false;
    } catch (const std::exception &error) {
        recordError(Ado::E_Fail, QStringLiteral("ADODB.Connection"),
                    QString::fromLocal8Bit(error.what()));
        return false;
    }
}

bool SchemaRowset::atEnd() const
{
    // True after any failure, so a loop over atEnd and next stops on the first error.
    return m_failed || !m_recordset || m_recordset->eof();
}

bool SchemaRowset::next()
{
    if (m_failed || !m_recordset)
        return false;
    try {
        m_recordset->moveNext();
        return true;
    } catch (const Ado::ComError &error) {
        recordError(error.code(), error.source(), error.description());
        return false;
    }
}

int SchemaRowset::index(const QString &name) const
{
    if (!m_recordset)
        return -1;
    // A missing field is cached as -1 too, so each name is looked up in the recordset once per
    // open.
    auto it = m_indexes.constFind(name);
    if (it != m_indexes.constEnd())
        return it.value();
    const int found = m_recordset->fieldIndex(name);
    m_indexes.insert(name, found);
    return found;
}

bool SchemaRowset::readAt(int column, Ado::Variant &out)
{
    // The range check also turns a missing field's -1 into a plain false; that is not recorded as
    // an error.
    if (m_failed || !m_recordset || column < 0 || column >= m_recordset->fieldCount())
        return false;
    try {
        m_recordset->value(column, out);
        return true;
    } catch (const Ado::ComError &error) {
        recordError(error.code(), error.source(), error.description());
        return false;
    }
}

bool SchemaRowset::value(const QString &name, Ado::Variant &out)
{
    return readAt(index(name), out);
}

bool SchemaRowset::isNull(const QString &name)
{
    // A missing field fails the read and so counts as NULL.
    return !value(name, m_cell) || m_cell.isEmptyOrNull();
}

QString SchemaRowset::textAt(int column)
{
    QString text;
    if (readAt(column, m_cell))
        FieldText::readValue(m_cell, QString(), text);
    return text;
}

int SchemaRowset::fieldCount() const
{
    return m_recordset ? m_recordset->fieldCount() : 0;
}

QString SchemaRowset::fieldName(int column) const
{
    if (!m_recordset || column < 0 || column >= m_recordset->fieldCount())
        return QString();
    return m_recordset->field(column).name;
}

QString SchemaRowset::renderedAt(int column, const QString &nullText, const QString &variantText,
                                 const QString &binaryText)
{
    if (!readAt(column, m_cell))
        return QString();
    return FieldText::fieldText(m_recordset->field(column).type, m_cell,
                                {nullText, variantText, binaryText});
}

QString SchemaRowset::text(const QString &name)
{
    return textAt(index(name));
}

qint64 SchemaRowset::integer(const QString &name, qint64 fallback)
{
    if (!value(name, m_cell) || m_cell.isEmptyOrNull())
        return fallback;
    // The value is read through toInt before the widening cast.
    return qint64(m_cell.toInt());
}

std::optional<double> SchemaRowset::number(const QString &name)
{
    if (!value(name, m_cell) || m_cell.isEmptyOrNull())
        return std::nullopt;
    return m_cell.toDouble();
}

bool SchemaRowset::boolean(const QString &name, bool fallback)
{
    if (!value(name, m_cell) || m_cell.isEmptyOrNull())
        return fallback;
    // Text values are tried as YES/T/TRUE and NO/F/FALSE, trimmed and in any case; other text, and
    // every other type, is left to toBool.
    if (m_cell.baseType() == Ado::VT_BSTR) {
        const QString t = m_cell.text().trimmed();
        if (t.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return m_cell.toBool();
}
