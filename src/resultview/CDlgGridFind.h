#pragma once

#include "results/ResultFind.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The modeless find ("データ部検索") and replace ("データ部置換") dialog of a result view. It
// only holds the search texts and options and reports each button; the view searches with
// ResultFind. Deletes itself when closed. UI thread only.
class CDlgGridFind : public QDialog
{
    Q_OBJECT
public:
    CDlgGridFind(bool replaceMode, const ResultFind::Options &options, QWidget *parent = nullptr);

    bool isReplaceMode() const { return m_replaceMode; }
    // The texts and options as the controls show them.
    ResultFind::Options options() const;
    void setOptions(const ResultFind::Options &options);
    QLineEdit *findEdit() const { return m_find; }
    QLineEdit *replaceEdit() const { return m_replace; }

Q_SIGNALS:
    void findNextRequested();
    void countRequested();
    void replaceRequested();
    void replaceAllRequested();

private:
    void updateButtons();

    bool m_replaceMode;
    QLineEdit *m_find;
    QLineEdit *m_replace = nullptr;
    QCheckBox *m_matchCase;
    QCheckBox *m_wholeWord;
    QCheckBox *m_wholeCell;
    QRadioButton *m_up;
    QRadioButton *m_down;
    QRadioButton *m_byRows;
    QRadioButton *m_byColumns;
    QRadioButton *m_data;
    QRadioButton *m_columnNames;
    QList<QPushButton *> m_actions;
};
