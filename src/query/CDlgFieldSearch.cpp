/*
 * Provides the field search dialog, which finds columns by name. The constructor fills the schema
 * list from SchemaRowsetPages::SearchSchemas when the session is open, presets the passed schema,
 * adds three mode buttons whose ids are the modes, and connects the search button to Search.
 * Search stores the chosen schema, runs SchemaRowsetPages::SearchFields under a wait cursor,
 * reports a refused or failed search, and passes any rows found to
 * CSelectObjectsDialog::ShowFieldList. The dialog stays open for more searches. Open shows it
 * modally and returns the schema of the last search. All messages go through one static handler
 * that can be replaced.
 */
#include "query/CDlgFieldSearch.h"

#include "db/CADODatabase.h"
#include "query/CSelectObjectsDialog.h"
#include "schema/SchemaRowsetPages.h"
#include "widgets/WaitCursor.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Null: a message box.
CDlgFieldSearch::MessageHandler &messageHandler()
{
    // One function-local handler is shared by every dialog; it stays empty until setMessageHandler
    // assigns one.
    static CDlgFieldSearch::MessageHandler handler;
    return handler;
}

void showMessage(QWidget *parent, const QString &text)
{
    // An empty std::function tests false, so the information box is used unless a handler was set.
    if (messageHandler())
        messageHandler()(parent, text);
    else
        QMessageBox::information(parent, QStringLiteral("Qorvane"), text);
}

// A drop-down list whose pop-up is 300 pixels taller than Qt makes it.
class TallComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        QComboBox::showPopup();
        // The resize comes after the base call has placed and sized the pop-up; without a view
        // nothing changes.
        if (QWidget *popup = view() ? view()->window() : nullptr)
            popup->resize(popup->width(), popup->height() + 300);
    }
};

} // namespace

CDlgFieldSearch::CDlgFieldSearch(CADODatabase *session, const QString &schema, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(QStringLiteral("フィールド検索"));
    m_schemas = new TallComboBox(this);
    m_schemas->setMaxVisibleItems(30);
    m_name = new QLineEdit(this);
    QString error;
    if (session && session->IsOpen()) {
        WaitCursor wait;
        // SearchSchemas reports a failure through error; with no open session the list stays empty
        // and error stays empty.
        m_schemas->addItems(SchemaRowsetPages::SearchSchemas(session, &error));
    }
    // A schema the list does not hold (the default schema's display name) searches them all.
    const int preset = m_schemas->findText(schema);
    // When neither the preset nor the all-schemas entry is in the list, both lookups give -1 and
    // the list has no current item, so currentText is empty.
    m_schemas->setCurrentIndex(preset >= 0 ? preset
                                           : m_schemas->findText(SchemaRowsetPages::AllSchemas()));
    // Set even when the list lacks the schema, so Open returns the caller's schema unchanged if no
    // search runs.
    m_lastSchema = schema;

    m_modes = new QButtonGroup(this);
    auto *modeRow = new QHBoxLayout;
    const char *labels[3] = {"前方一致検索", "完全一致検索", "曖昧検索"};
    for (int mode = 0; mode < 3; ++mode) {
        auto *button = new QRadioButton(QString::fromUtf8(labels[mode]), this);
        // The button id is the mode number, so checkedId in mode() returns the mode directly.
        m_modes->addButton(button, mode);
        modeRow->addWidget(button);
    }
    setMode(SchemaRowsetPages::Exact);

    auto *search = new QPushButton(QStringLiteral("検索"), this);
    // As the default button, search is triggered by Enter in the name field.
    search->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    connect(search, &QPushButton::clicked, this, &CDlgFieldSearch::Search);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("スキーマ"), m_schemas);
    form->addRow(QStringLiteral("フィールド名"), m_name);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(search);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(modeRow);
    layout->addLayout(buttons);
    // Without the schema list the search still runs over every schema; the user is told why
    // the list is short.
    if (!error.isEmpty())
        showMessage(parent, error);
}

int CDlgFieldSearch::mode() const
{
    // Returns -1 if no button is checked.
    return m_modes->checkedId();
}

void CDlgFieldSearch::setMode(int mode)
{
    // An id with no button is ignored and the checked mode stays as it was.
    if (QAbstractButton *button = m_modes->button(mode))
        button->setChecked(true);
}

void CDlgFieldSearch::setMessageHandler(MessageHandler handler)
{
    messageHandler() = std::move(handler);
}

void CDlgFieldSearch::Search()
{
    // Stored before the search, so a failed or empty search still changes the schema that Open
    // returns.
    m_lastSchema = m_schemas->currentText();
    FieldSearchResult result;
    {
        WaitCursor wait;
        result = SchemaRowsetPages::SearchFields(m_session, m_schemas->currentText(),
                                                 m_name->text(), mode(),
                                                 CSelectObjectsDialog::markers());
    }
    if (result.refused || result.failed) {
        showMessage(this, result.message);
        // A read that failed part way still shows the columns it found.
        if (result.page.rows.isEmpty())
            return;
    }
    CSelectObjectsDialog::ShowFieldList(this, result.page);
}

QString CDlgFieldSearch::Open(QWidget *parent, CADODatabase *session, const QString &schema)
{
    // A stack object: exec blocks until the dialog is closed, and lastSchema is then read from it
    // before it is destroyed.
    CDlgFieldSearch dialog(session, schema, parent);
    dialog.exec();
    return dialog.lastSchema();
}
