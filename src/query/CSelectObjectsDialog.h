#pragma once

#include "schema/SchemaRowsetPages.h"

#include <QDialog>
#include <functional>

class CADODatabase;
class QTabWidget;

// The object list window: one grid page per schema rowset (or the field search's hits), each
// with a row-number column and every field of the rowset. Only shows; closing it changes
// nothing. UI thread only.
class CSelectObjectsDialog : public QDialog
{
    Q_OBJECT
public:
    CSelectObjectsDialog(const QString &title, const QList<SchemaPage> &pages,
                         QWidget *parent = nullptr);

    QTabWidget *pages() const { return m_tabs; }

    // The query window's object list commands (modes 0 to 3): nothing without an open
    // connection; mode 0 asks first. Shows the window modally.
    static void OpenForMode(QWidget *parent, CADODatabase *session, int mode);
    // Shows the field search's hits (mode 4) modally.
    static void ShowFieldList(QWidget *parent, const SchemaPage &page);

    // Replaceable for tests: the question of mode 0 (true for Yes) and the modal showing.
    using Question = std::function<bool(QWidget *parent, const QString &text)>;
    static void setQuestionHandler(Question question);
    using Shower = std::function<void(CSelectObjectsDialog &dialog)>;
    static void setShowHandler(Shower shower);
    // The message box that reports a schema rowset read that failed.
    using Message = std::function<void(QWidget *parent, const QString &text)>;
    static void setMessageHandler(Message message);

    // The marker texts the pages show.
    static PageMarkers markers();

private:
    QTabWidget *m_tabs = nullptr;
};
