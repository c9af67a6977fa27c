/*
 * Wraps one ADO command with its parameter list and runs it on a connection, turning each COM
 * failure into a stored error code and command error text. The parameter count is kept beside the
 * command's own list, so it matches only while AddParameter and ClearParameters are the ways the
 * list changes.
 */
#include "db/CADOCommand.h"

#include "db/AdoErrorText.h"
#include "db/CADODatabase.h"
#include "db/ado/AdoConnection.h"
#include "db/ado/AdoRecordset.h"

CADOCommand::CADOCommand(const CADODatabase *session, const QString &text, int commandType)
    : CADOCommand(session ? session->connection() : nullptr, text, commandType)
{}

CADOCommand::CADOCommand(std::shared_ptr<Ado::Connection> connection, const QString &text,
                         int commandType)
    : m_command(Ado::Command::create())
    , m_type(commandType)
    , m_text(text)
{
    m_command->clearParameters();
    m_command->setCommandText(text);
    m_command->setCommandType(commandType);
    m_command->setActiveConnection(connection);
}

bool CADOCommand::AddParameter(const QString &name, int type, int direction, qint64 size,
                               const Ado::Variant &value, int precision, int scale)
{
    Ado::Parameter parameter = Ado::Command::createParameter(name, type, direction, size, value);
    parameter.precision = precision;
    parameter.scale = scale;
    m_command->appendParameter(parameter);
    ++m_parameterCount;
    return true;
}

void CADOCommand::ClearParameters()
{
    m_command->clearParameters();
    m_parameterCount = 0;
}

void CADOCommand::SetText(const QString &text)
{
    m_text = text;
    m_command->setCommandText(text);
}

bool CADOCommand::Execute()
{
    try {
        long affected = 0;
        auto recordset = m_command->execute(&affected, m_type);
        // The count is the first statement's. The record set is released only after the
        // later statements ran: providers run a text of several statements one statement
        // at a time as its results are asked for.
        while (recordset)
            recordset = recordset->nextRecordset();
        // Success clears any earlier error, so the error text belongs to the last Execute.
        m_recordsAffected = affected;
        m_errorCode = 0;
        m_errorText.clear();
        return true;
    } catch (const Ado::ComError &error) {
        // On failure the records-affected count keeps its previous value.
        m_errorCode = error.code();
        m_errorText = AdoErrorText::format(AdoErrorText::CommandError, error.code(), error.source(),
                                           error.description());
        return false;
    }
}
