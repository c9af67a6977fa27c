#pragma once

#include <QDialog>

class QSpinBox;

// The jump dialog ("ジャンプ"): a grid row and column number, each from 1; GO accepts. The
// numbers the caller gets are reduced to the last data row and column. UI thread only.
class CDlgGoto : public QDialog
{
    Q_OBJECT
public:
    // rows, cols: the data rows and columns; row, col: the entries' start (from 1).
    CDlgGoto(int rows, int cols, int row, int col, QWidget *parent = nullptr);

    // The target cell, from 0, reduced to the grid.
    int targetRow() const;
    int targetColumn() const;
    void setEntries(int row, int col);

private:
    QSpinBox *m_row;
    QSpinBox *m_col;
    int m_rows;
    int m_cols;
};
