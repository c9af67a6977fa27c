#pragma once

#include <QDialog>

class QProgressBar;

// The progress window of a large bulk data set ("データセット中…"): a bar from 1 to the number
// of cells and "キャンセル". Modeless; the result view runs the fill steps and moves the bar.
// UI thread only.
class CDlgFillProgress : public QDialog
{
    Q_OBJECT
public:
    CDlgFillProgress(int total, QWidget *parent = nullptr);

    void setProcessed(int processed);
    int value() const;

Q_SIGNALS:
    void cancelRequested();

protected:
    void reject() override;

private:
    QProgressBar *m_bar;
};
