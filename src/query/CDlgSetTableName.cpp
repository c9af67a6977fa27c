/*
 * Asks for a table name in an editable list filled from the history. The first entry is
 * preselected when the history has any. OK adds a non-empty name to the history before closing;
 * Cancel leaves the history as it was.
 */
#include "CDlgSetTableName.h"

#include "platform/CStringHistoryArray.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CDlgSetTableName::CDlgSetTableName(CStringHistoryArray &history, QWidget *parent)
    : QDialog(parent)
    , m_history(history)
    , m_names(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("テーブル名設定"));
    m_names->setEditable(true);
    m_names->addItems(history.Items());
    // With an empty history, index -1 leaves the edit field blank.
    m_names->setCurrentIndex(history.GetSize() > 0 ? 0 : -1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("テーブル名："), this));
    layout->addWidget(m_names);
    layout->addWidget(buttons);
}

QString CDlgSetTableName::tableName() const
{
    return m_names->currentText();
}

void CDlgSetTableName::accept()
{
    if (!tableName().isEmpty())
        m_history.Add(tableName());
    QDialog::accept();
}
