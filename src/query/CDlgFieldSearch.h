#pragma once

#include <QDialog>
#include <functional>

class CADODatabase;
class QButtonGroup;
class QComboBox;
class QLineEdit;

// The field search dialog ("フィールド検索"): finds columns by name in one schema or in all
// and shows the hits in the object list window; stays open for further searches. Reads the
// database synchronously; UI thread only.
class CDlgFieldSearch : public QDialog
{
    Q_OBJECT
public:
    // schema presets the schema list ("すべて" when the list does not hold it).
    CDlgFieldSearch(CADODatabase *session, const QString &schema, QWidget *parent = nullptr);

    QComboBox *schemaList() const { return m_schemas; }
    QLineEdit *fieldName() const { return m_name; }
    // 0 prefix, 1 exact (the default), 2 fuzzy.
    int mode() const;
    void setMode(int mode);
    // The schema as it stood at the last search, or at OK.
    QString lastSchema() const { return m_lastSchema; }

    // "検索".
    void Search();

    // Replaceable for tests: message boxes.
    using MessageHandler = std::function<void(QWidget *parent, const QString &text)>;
    static void setMessageHandler(MessageHandler handler);

    // The query window's field search: the dialog preset with schema, shown modally; returns
    // the schema to preset the next time.
    static QString Open(QWidget *parent, CADODatabase *session, const QString &schema);

private:
    CADODatabase *m_session = nullptr;
    QComboBox *m_schemas = nullptr;
    QLineEdit *m_name = nullptr;
    QButtonGroup *m_modes = nullptr;
    QString m_lastSchema;
};
