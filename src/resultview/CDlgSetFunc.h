#pragma once

#include "platform/CStringHistoryArray.h"

#include <QDialog>
#include <QStringList>

class CADODatabase;
class QComboBox;
class QLabel;
class QRadioButton;

// The function dialog of the set-function command ("関数セット"): a function text typed or
// taken from the history (mode 0), or a function of the database (mode 1). The mode, the
// history and the database-function list live for the whole program, as one dialog object
// of the main window would keep them. UI thread only.
class CDlgSetFunc : public QDialog
{
    Q_OBJECT
public:
    // What the dialog keeps between openings.
    struct Memory
    {
        int mode = 0;
        CStringHistoryArray history;
        QStringList functions;
        const CADODatabase *functionsFor = nullptr;
        bool reload = true;
        QString status;
    };
    static Memory &memory();

    // At most this many database functions are listed.
    static constexpr int MaxFunctions = 1000;

    CDlgSetFunc(const CADODatabase *session, QWidget *parent = nullptr);

    // The chosen function text once accepted.
    QString functionText() const { return m_function; }

    // Opens the dialog; true with the function text when OK was pressed.
    static bool Ask(QWidget *parent, const CADODatabase *session, QString *function);

    QComboBox *historyList() const { return m_history; }
    QComboBox *functionList() const { return m_functions; }
    QRadioButton *historyMode() const { return m_historyMode; }
    QRadioButton *functionMode() const { return m_functionMode; }
    QLabel *statusLabel() const { return m_status; }

    // Splits a space-separated name text into the list shown, cut at MaxFunctions; true
    // when names were left out.
    static bool FunctionList(const QString &names, QStringList *list);

    void accept() override;

private:
    void setMode(int mode);
    void loadFunctions();

    const CADODatabase *m_session;
    QRadioButton *m_historyMode;
    QRadioButton *m_functionMode;
    QComboBox *m_history;
    QComboBox *m_functions;
    QLabel *m_status;
    QString m_function;
};
