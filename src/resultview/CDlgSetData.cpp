/*
 * Builds the bulk data set dialog and turns its controls into a ResultFill::Settings. Button
 * groups hold the method, kind, decimal mode, range and order as ids. ResultFill decides which
 * kinds and fields each method allows, and updateControls applies that after each method or range
 * click. On set, confirm copies the controls into a copy of the settings and lets
 * ResultFill::ReadEntries parse the six text entries; it stores the result and accepts only when
 * all of them read. Messages go to refused when that signal is connected, otherwise to a warning
 * box.
 */
#include "CDlgSetData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The id is what checkedId returns and what button finds, so it is the number written into the
// settings for that choice.
QRadioButton *radio(QButtonGroup *group, int id, const QString &text, QWidget *parent)
{
    auto *button = new QRadioButton(text, parent);
    group->addButton(button, id);
    return button;
}

// Fifteen significant digits in 'g' form, so 0.1 shows as 0.1, while very large or very small
// values switch to exponent form.
QString numberText(double x)
{
    return QString::number(x, 'g', 15);
}
} // namespace

CDlgSetData::CDlgSetData(const ResultFill::Settings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_method(new QButtonGroup(this))
    , m_kind(new QButtonGroup(this))
    , m_decimalMode(new QButtonGroup(this))
    , m_range(new QButtonGroup(this))
    , m_order(new QButtonGroup(this))
    , m_text(new QLineEdit(settings.text, this))
    , m_guid(new QPushButton(QStringLiteral("GUID"), this))
    , m_from(new QLineEdit(numberText(settings.from), this))
    , m_to(new QLineEdit(numberText(settings.to), this))
    , m_decimals(new QLineEdit(QString::number(settings.decimals), this))
    , m_increment(new QLineEdit(numberText(settings.increment), this))
    , m_zeroPadding(new QCheckBox(QStringLiteral("頭に「0」をつける"), this))
    , m_digits(new QLineEdit(QString::number(settings.digits), this))
    , m_dateFrom(new QDateEdit(settings.dateFrom, this))
    , m_dateTo(new QDateEdit(settings.dateTo, this))
    , m_dateIncrement(new QLineEdit(QString::number(settings.dateIncrement), this))
    , m_dateUnit(new QComboBox(this))
    , m_sequenceOptions(new QGroupBox(QStringLiteral("連続データセットオプション"), this))
{
    setWindowTitle(QStringLiteral("一括データセット"));
    m_text->setObjectName(QStringLiteral("text"));
    m_from->setObjectName(QStringLiteral("from"));
    m_to->setObjectName(QStringLiteral("to"));
    m_decimals->setObjectName(QStringLiteral("decimals"));
    m_increment->setObjectName(QStringLiteral("increment"));
    m_digits->setObjectName(QStringLiteral("digits"));
    // confirm finds a refused entry by these object names through entry, so they must match the
    // field names ReadEntries reports.
    m_dateIncrement->setObjectName(QStringLiteral("dateinc"));
    m_guid->setAutoDefault(false);
    for (QDateEdit *date : {m_dateFrom, m_dateTo}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    }
    // The item index is stored as dateUnit, so this order fixes what each number means.
    m_dateUnit->addItems({QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日"),
                          QStringLiteral("時"), QStringLiteral("分"), QStringLiteral("秒")});
    m_dateUnit->setCurrentIndex(settings.dateUnit);
    m_zeroPadding->setChecked(settings.zeroPadding);

    auto *methods = new QHBoxLayout;
    methods->addWidget(radio(m_method, 0, QStringLiteral("指定値(&1)"), this));
    methods->addWidget(radio(m_method, 1, QStringLiteral("ランダム(&2)"), this));
    methods->addWidget(radio(m_method, 2, QStringLiteral("連続データ(&3)"), this));
    methods->addStretch();

    auto *kinds = new QGridLayout;
    kinds->addWidget(radio(m_kind, 0, QStringLiteral("任意値(&A)"), this), 0, 0);
    kinds->addWidget(m_text, 0, 1, 1, 3);
    kinds->addWidget(m_guid, 0, 4);
    kinds->addWidget(radio(m_kind, 1, QStringLiteral("数値(&N)"), this), 1, 0);
    kinds->addWidget(m_from, 1, 1);
    kinds->addWidget(new QLabel(QStringLiteral("～"), this), 1, 2);
    kinds->addWidget(m_to, 1, 3);
    auto *decimals = new QHBoxLayout;
    decimals->addWidget(radio(m_decimalMode, 0, QStringLiteral("整数"), this));
    decimals->addWidget(radio(m_decimalMode, 1, QStringLiteral("小数:"), this));
    decimals->addWidget(m_decimals);
    decimals->addWidget(new QLabel(QStringLiteral("桁"), this));
    decimals->addWidget(new QLabel(QStringLiteral("増分値:"), this));
    decimals->addWidget(m_increment);
    kinds->addLayout(decimals, 2, 1, 1, 4);
    auto *padding = new QHBoxLayout;
    padding->addWidget(m_zeroPadding);
    padding->addWidget(new QLabel(QStringLiteral("桁数:"), this));
    padding->addWidget(m_digits);
    kinds->addLayout(padding, 3, 1, 1, 4);
    kinds->addWidget(radio(m_kind, 2, QStringLiteral("日付(&D)"), this), 4, 0);
    kinds->addWidget(m_dateFrom, 4, 1);
    kinds->addWidget(new QLabel(QStringLiteral("～"), this), 4, 2);
    kinds->addWidget(m_dateTo, 4, 3);
    auto *dateStep = new QHBoxLayout;
    dateStep->addWidget(new QLabel(QStringLiteral("増分値:"), this));
    dateStep->addWidget(m_dateIncrement);
    dateStep->addWidget(m_dateUnit);
    dateStep->addStretch();
    kinds->addLayout(dateStep, 5, 1, 1, 4);
    kinds->addWidget(radio(m_kind, 3, QStringLiteral("&GUID"), this), 6, 0);

    auto *sequence = new QGridLayout(m_sequenceOptions);
    sequence->addWidget(new QLabel(QStringLiteral("データ連続範囲:"), this), 0, 0);
    sequence->addWidget(radio(m_range, 0, QStringLiteral("列単位"), this), 0, 1);
    sequence->addWidget(radio(m_range, 1, QStringLiteral("行単位"), this), 0, 2);
    sequence->addWidget(radio(m_range, 2, QStringLiteral("全て連続"), this), 0, 3);
    sequence->addWidget(new QLabel(QStringLiteral("データセット順次:"), this), 1, 0);
    sequence->addWidget(radio(m_order, 0, QStringLiteral("列"), this), 1, 1);
    sequence->addWidget(radio(m_order, 1, QStringLiteral("行"), this), 1, 2);

    auto *set = new QPushButton(QStringLiteral("セットする"), this);
    set->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(set);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(methods);
    layout->addLayout(kinds);
    layout->addWidget(m_sequenceOptions);
    layout->addLayout(buttons);

    // Stored values are pulled into range before button is called, since an unknown id yields
    // null. Method and range are bounded to 0..2, decimal mode and order fall back to 0 unless
    // they are 1, and the kind is corrected for the method.
    m_method->button(qBound(0, settings.method, 2))->setChecked(true);
    m_kind->button(ResultFill::CorrectedKind(settings.method, settings.kind))->setChecked(true);
    m_decimalMode->button(settings.decimalMode == 1 ? 1 : 0)->setChecked(true);
    m_range->button(qBound(0, settings.range, 2))->setChecked(true);
    m_order->button(settings.order == 1 ? 1 : 0)->setChecked(true);

    // idClicked follows only user clicks, not the setChecked calls above, so updateControls is
    // called once at the end to match the starting state.
    connect(m_method, &QButtonGroup::idClicked, this, &CDlgSetData::setMethod);
    connect(m_range, &QButtonGroup::idClicked, this, &CDlgSetData::updateControls);
    connect(m_guid, &QPushButton::clicked, this,
            [this] { m_text->setText(ResultFill::NewGuidText()); });
    // A refused entry keeps the dialog open, with that entry focused.
    connect(set, &QPushButton::clicked, this, [this] {
        if (confirm())
            accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    updateControls();
}

QLineEdit *CDlgSetData::entry(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

int CDlgSetData::method() const
{
    return m_method->checkedId();
}

int CDlgSetData::kind() const
{
    return m_kind->checkedId();
}

// Correcting the kind before updateControls replaces a kind the new method does not allow, so no
// disabled kind stays checked.
void CDlgSetData::setMethod(int method)
{
    m_method->button(method)->setChecked(true);
    m_kind->button(ResultFill::CorrectedKind(method, kind()))->setChecked(true);
    updateControls();
}

// A kind that the current method does not allow is ignored.
void CDlgSetData::setKind(int kind)
{
    if (ResultFill::KindAllowed(method(), kind))
        m_kind->button(kind)->setChecked(true);
}

void CDlgSetData::updateControls()
{
    const int method = this->method();
    // Ids 0 to 3 are the four kind buttons made in the constructor.
    for (int k = 0; k < 4; ++k)
        m_kind->button(k)->setEnabled(ResultFill::KindAllowed(method, k));
    // Which fields are enabled depends on both the method and the chosen range.
    const ResultFill::Controls c = ResultFill::EnabledControls(method, m_range->checkedId());
    m_text->setEnabled(c.text);
    m_guid->setEnabled(c.text);
    m_from->setEnabled(c.from);
    m_to->setEnabled(c.fromTo);
    m_increment->setEnabled(c.increment);
    for (QAbstractButton *button : m_decimalMode->buttons())
        button->setEnabled(c.decimals);
    m_decimals->setEnabled(c.decimals);
    m_zeroPadding->setEnabled(c.zeroPadding);
    m_digits->setEnabled(c.zeroPadding);
    m_dateFrom->setEnabled(c.dateFrom);
    m_dateTo->setEnabled(false); // no method uses an end date
    m_dateIncrement->setEnabled(c.dateIncrement);
    m_dateUnit->setEnabled(c.dateIncrement);
    // The sequence options are hidden, rather than disabled, when EnabledControls leaves them off.
    m_sequenceOptions->setVisible(c.sequenceOptions);
    for (QAbstractButton *button : m_order->buttons())
        button->setEnabled(c.order);
}

bool CDlgSetData::confirm()
{
    // Works on a copy, so m_settings changes only when every entry reads; fields without a control
    // here keep their previous values.
    ResultFill::Settings settings = m_settings;
    settings.method = method();
    settings.kind = kind();
    settings.text = m_text->text();
    settings.decimalMode = m_decimalMode->checkedId();
    settings.zeroPadding = m_zeroPadding->isChecked();
    settings.dateFrom = m_dateFrom->date();
    settings.dateTo = m_dateTo->date();
    settings.dateUnit = m_dateUnit->currentIndex();
    settings.range = m_range->checkedId();
    settings.order = m_order->checkedId();
    // The entries go over as raw text; ReadEntries either parses them into settings or returns a
    // message and the name of the field.
    const ResultFill::Entries entries{m_from->text(),      m_to->text(),
                                      m_decimals->text(),  m_increment->text(),
                                      m_digits->text(),    m_dateIncrement->text()};
    QString field;
    const QString message = ResultFill::ReadEntries(entries, &settings, &field);
    if (!message.isEmpty()) {
        showMessage(message);
        // When the reported name matches no line edit, only the message is shown.
        if (QLineEdit *refused = entry(field)) {
            refused->setFocus();
            refused->selectAll();
        }
        return false;
    }
    m_settings = settings;
    return true;
}

void CDlgSetData::showMessage(const QString &text)
{
    // When something listens on refused, the text goes there instead and no modal box opens.
    if (isSignalConnected(QMetaMethod::fromSignal(&CDlgSetData::refused))) {
        Q_EMIT refused(text);
        return;
    }
    QMessageBox::warning(this, QStringLiteral("Qorvane"), text);
}
