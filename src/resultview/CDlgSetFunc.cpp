/*
 * Runs the function dialog from program-wide memory(). The constructor restores the mode, the
 * history and the database-function list from it. Each mode change writes memory().mode and
 * enables only that mode's combo box. The database-function list is read from the CDBInfo
 * catalogue only when mode 1 is shown while memory().reload is set. accept() refuses an empty text
 * and puts typed or history texts into the history, and Ask() runs the dialog modally and hands
 * back the text only on OK.
 */
#include "CDlgSetFunc.h"

#include "schema/CDBInfo.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>

// One function-local static object, made on the first call and shared by every dialog opened
// afterwards until the program ends.
CDlgSetFunc::Memory &CDlgSetFunc::memory()
{
    static Memory instance;
    return instance;
}

bool CDlgSetFunc::FunctionList(const QString &names, QStringList *list)
{
    list->clear();
    // Example: 1005 space-separated names give the first 1000 in the list and true. Runs of spaces
    // make no empty names because of SkipEmptyParts, and an empty text gives an empty list and
    // false.
    const QStringList all = names.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    *list = all.mid(0, MaxFunctions);
    return all.size() > MaxFunctions;
}

CDlgSetFunc::CDlgSetFunc(const CADODatabase *session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_historyMode(new QRadioButton(QStringLiteral("入力または履歴から選ぶ"), this))
    , m_functionMode(new QRadioButton(QStringLiteral("データベース関数から選ぶ"), this))
    , m_history(new QComboBox(this))
    , m_functions(new QComboBox(this))
    , m_status(new QLabel(this))
{
    setWindowTitle(QStringLiteral("関数セット"));
    Memory &kept = memory();
    // A list loaded for another database is read again when it is next shown.
    if (!kept.reload && !CDBInfo::SameDatabase(kept.functionsFor, session))
        kept.reload = true;
    // Recorded after the check, so the next opening compares its session against this one.
    kept.functionsFor = session;

    m_history->setEditable(true);
    m_history->setInsertPolicy(QComboBox::NoInsert);
    m_history->addItems(kept.history.Items());
    // Index 0 shows the history's first item. With no history, -1 leaves the edit text empty.
    m_history->setCurrentIndex(kept.history.GetSize() > 0 ? 0 : -1);
    // While reload is set the combo box stays empty; switching to mode 1 fills it through
    // loadFunctions.
    if (!kept.reload) {
        m_functions->addItems(kept.functions);
        m_status->setText(kept.status);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_historyMode);
    layout->addWidget(m_history);
    layout->addWidget(m_functionMode);
    layout->addWidget(m_functions);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_historyMode, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setMode(0);
    });
    connect(m_functionMode, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setMode(1);
    });
    (kept.mode == 1 ? m_functionMode : m_historyMode)->setChecked(true);
    // Checking the button above already runs setMode through toggled. This call repeats it for the
    // restored mode, and it reads the database again only if reload is still set.
    setMode(kept.mode);
}

void CDlgSetFunc::setMode(int mode)
{
    // Stored at once, so the next opening starts in this mode even when this dialog is cancelled.
    memory().mode = mode;
    m_history->setEnabled(mode == 0);
    m_functions->setEnabled(mode == 1);
    if (mode == 1 && memory().reload)
        loadFunctions();
}

void CDlgSetFunc::loadFunctions()
{
    // No branch returns early, so the cursor set here is always restored at the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Memory &kept = memory();
    m_functions->clear();
    kept.status.clear();
    CDBInfo &catalogue = CDBInfo::instance();
    QString names;
    QString error;
    // Procedure names are loaded into the catalogue only when the session's entry has none yet;
    // the names are then read back through FindEntry.
    if (auto entry = catalogue.GetEntry(m_session)) {
        if (entry->procedureNames.isEmpty() && !catalogue.LoadProcedureNames(m_session))
            error = catalogue.LastError();
        if (auto loaded = catalogue.FindEntry(m_session))
            names = loaded->procedureNames;
    }
    // The truncation note is set first, so a read error written just below replaces it in the
    // status text.
    if (FunctionList(names, &kept.functions))
        kept.status = QStringLiteral("DB関数が1000以上あります、切り捨てました");
    // A list that could not be read says so instead of looking like a database without
    // functions; it is read again the next time.
    if (!error.isEmpty())
        kept.status = error;
    m_functions->addItems(kept.functions);
    m_functions->setCurrentIndex(kept.functions.isEmpty() ? -1 : 0);
    m_status->setText(kept.status);
    // reload stays set only after a failed read, so a successful list is reused by later openings.
    kept.reload = !error.isEmpty();
    QApplication::restoreOverrideCursor();
}

void CDlgSetFunc::accept()
{
    Memory &kept = memory();
    // The text comes from the combo box of the stored mode, the only one enabled.
    const QString text = kept.mode == 0 ? m_history->currentText() : m_functions->currentText();
    // On an empty text the warning is shown and the dialog stays open.
    if (text.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Qorvane"),
                             QStringLiteral("関数名を入力指定ください"));
        return;
    }
    // Only typed or history texts go into the history; database functions do not.
    if (kept.mode == 0)
        kept.history.Add(text);
    m_function = text;
    QDialog::accept();
}

bool CDlgSetFunc::Ask(QWidget *parent, const CADODatabase *session, QString *function)
{
    CDlgSetFunc dialog(session, parent);
    // Cancel or closing the window leaves *function untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *function = dialog.functionText();
    return true;
}
