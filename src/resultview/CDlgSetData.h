#pragma once

#include "results/ResultFill.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The bulk data set dialog ("一括データセット"): method, kind and their entries, the sequence
// options, "セットする" and "閉じる". Choosing a method corrects the kind and enables the
// entries that method uses; "セットする" reads and checks the entries (ResultFill holds the
// rules) and accepts only settings that pass. UI thread only.
class CDlgSetData : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgSetData(const ResultFill::Settings &settings, QWidget *parent = nullptr);

    // The settings the dialog was accepted with.
    const ResultFill::Settings &settings() const { return m_settings; }

    // For tests and for the message box handler: the entry widgets by name ("text", "from",
    // "to", "decimals", "increment", "digits", "dateinc").
    QLineEdit *entry(const QString &name) const;
    void setMethod(int method);
    void setKind(int kind);
    int method() const;
    int kind() const;
    // Pressing "セットする": false (and the focus on the refused entry) when refused.
    bool confirm();

Q_SIGNALS:
    // A refused entry's message; the view shows it. Without a receiver a box is shown.
    void refused(const QString &message);

private:
    void updateControls();
    void showMessage(const QString &text);

    ResultFill::Settings m_settings;
    QButtonGroup *m_method;
    QButtonGroup *m_kind;
    QButtonGroup *m_decimalMode;
    QButtonGroup *m_range;
    QButtonGroup *m_order;
    QLineEdit *m_text;
    QPushButton *m_guid;
    QLineEdit *m_from;
    QLineEdit *m_to;
    QLineEdit *m_decimals;
    QLineEdit *m_increment;
    QCheckBox *m_zeroPadding;
    QLineEdit *m_digits;
    QDateEdit *m_dateFrom;
    QDateEdit *m_dateTo;
    QLineEdit *m_dateIncrement;
    QComboBox *m_dateUnit;
    QGroupBox *m_sequenceOptions;
};
