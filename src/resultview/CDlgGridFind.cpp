/*
 * Builds the find and replace dialog and converts between its controls and a ResultFind::Options:
 * options reads the controls and setOptions writes them. The replace field and its two buttons
 * exist only in replace mode, so m_replace stays null otherwise. The action buttons only emit
 * their signals, and they are enabled only while the find text is non-empty.
 */
#include "CDlgGridFind.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// A group of two radio buttons side by side.
QGroupBox *pair(const QString &title, QRadioButton *a, QRadioButton *b, QWidget *parent)
{
    // Giving the buttons the group as parent makes each pair its own exclusive set, so picking a
    // direction does not clear the order or target choice; the constructor creates these buttons
    // without a parent.
    auto *group = new QGroupBox(title, parent);
    auto *layout = new QHBoxLayout(group);
    a->setParent(group);
    b->setParent(group);
    layout->addWidget(a);
    layout->addWidget(b);
    return group;
}
} // namespace

CDlgGridFind::CDlgGridFind(bool replaceMode, const ResultFind::Options &options,
                           QWidget *parent)
    : QDialog(parent)
    , m_replaceMode(replaceMode)
    , m_find(new QLineEdit(this))
    , m_matchCase(new QCheckBox(QStringLiteral("大文字と小文字を区別する(&C)"), this))
    , m_wholeWord(new QCheckBox(QStringLiteral("単語単位で探す(&W)"), this))
    , m_wholeCell(new QCheckBox(QStringLiteral("セル内容が完全に同一(&O)"), this))
    , m_up(new QRadioButton(QStringLiteral("上へ(&U)")))
    , m_down(new QRadioButton(QStringLiteral("下へ(&D)")))
    , m_byRows(new QRadioButton(QStringLiteral("行(&S)")))
    , m_byColumns(new QRadioButton(QStringLiteral("列(&L)")))
    , m_data(new QRadioButton(QStringLiteral("データ(&T)")))
    , m_columnNames(new QRadioButton(QStringLiteral("列名(&M)")))
{
    // The dialog deletes itself on close, so any pointer kept to it dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(replaceMode ? QStringLiteral("データ部置換") : QStringLiteral("データ部検索"));
    m_find->setObjectName(QStringLiteral("find"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("検索する文字列(&N):"), m_find);
    if (replaceMode) {
        m_replace = new QLineEdit(this);
        m_replace->setObjectName(QStringLiteral("replace"));
        fields->addRow(QStringLiteral("置換後の文字列(&P):"), m_replace);
    }
    auto *checks = new QVBoxLayout;
    checks->addWidget(m_matchCase);
    checks->addWidget(m_wholeWord);
    checks->addWidget(m_wholeCell);
    auto *groups = new QVBoxLayout;
    groups->addWidget(pair(QStringLiteral("検索する方向"), m_up, m_down, this));
    groups->addWidget(pair(QStringLiteral("検索順序"), m_byRows, m_byColumns, this));
    groups->addWidget(pair(QStringLiteral("検索対象"), m_data, m_columnNames, this));
    auto *lower = new QHBoxLayout;
    lower->addLayout(checks);
    lower->addLayout(groups);
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(lower);
    left->addStretch();

    auto *buttons = new QVBoxLayout;
    // Makes one action button, wires it straight to a signal and records it in m_actions for
    // updateButtons. The close button is kept out of that list so it stays enabled.
    const auto action = [this, buttons](const QString &text, void (CDlgGridFind::*signal)()) {
        auto *button = new QPushButton(text, this);
        button->setAutoDefault(false);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, signal);
        m_actions.append(button);
        return button;
    };
    // As the default button, find next answers the Enter key in the find field.
    action(QStringLiteral("次を検索(&F)"), &CDlgGridFind::findNextRequested)->setDefault(true);
    action(QStringLiteral("計数(&K)"), &CDlgGridFind::countRequested);
    if (replaceMode) {
        action(QStringLiteral("置換(&R)"), &CDlgGridFind::replaceRequested);
        action(QStringLiteral("すべて置換(&A)"), &CDlgGridFind::replaceAllRequested);
    }
    auto *close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    buttons->addWidget(close);
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // setOptions runs before textChanged is connected, so updateButtons is called once by hand to
    // match the starting text.
    setOptions(options);
    connect(m_find, &QLineEdit::textChanged, this, &CDlgGridFind::updateButtons);
    updateButtons();
    m_find->selectAll();
    m_find->setFocus();
}

void CDlgGridFind::updateButtons()
{
    // The replace text may be empty; only the find text enables or disables the actions.
    const bool any = !m_find->text().isEmpty();
    for (QPushButton *button : std::as_const(m_actions))
        button->setEnabled(any);
}

ResultFind::Options CDlgGridFind::options() const
{
    ResultFind::Options o;
    o.text = m_find->text();
    // Without a replace field the replacement is an empty string.
    o.replacement = m_replace ? m_replace->text() : QString();
    o.matchCase = m_matchCase->isChecked();
    o.wholeWord = m_wholeWord->isChecked();
    o.wholeCell = m_wholeCell->isChecked();
    o.up = m_up->isChecked();
    o.byColumns = m_byColumns->isChecked();
    o.columnNames = m_columnNames->isChecked();
    return o;
}

void CDlgGridFind::setOptions(const ResultFind::Options &o)
{
    // Texts are set only when they differ, so an unchanged field keeps its cursor, selection and
    // undo history.
    if (m_find->text() != o.text)
        m_find->setText(o.text);
    if (m_replace && m_replace->text() != o.replacement)
        m_replace->setText(o.replacement);
    // For each radio pair, checking the chosen button clears its partner, because the pair is
    // exclusive.
    m_matchCase->setChecked(o.matchCase);
    m_wholeWord->setChecked(o.wholeWord);
    m_wholeCell->setChecked(o.wholeCell);
    (o.up ? m_up : m_down)->setChecked(true);
    (o.byColumns ? m_byColumns : m_byRows)->setChecked(true);
    (o.columnNames ? m_columnNames : m_data)->setChecked(true);
}
