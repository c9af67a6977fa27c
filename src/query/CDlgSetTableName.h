#pragma once

#include <QDialog>

class CStringHistoryArray;
class QComboBox;

// "テーブル名設定": an editable list of the table names entered before, most recent first,
// the first preselected. OK puts the entered name at the front of the history.
class CDlgSetTableName : public QDialog
{
    Q_OBJECT
public:
    CDlgSetTableName(CStringHistoryArray &history, QWidget *parent = nullptr);
    QString tableName() const;
    void accept() override;

private:
    CStringHistoryArray &m_history;
    QComboBox *m_names;
};
