/*
 * Wraps one CColorRichView in a borderless widget and forwards its text, modified state and
 * file-drop signals. Every live view is kept in a static list, so a settings or font change can be
 * pushed to all views at once. Text for execution or formatting is the selection, or the whole
 * text when nothing is selected. Editor commands go through handlesCommand, commandState and
 * runCommand, and the context menu is built from those same three. Any command the view does not
 * handle is emitted as commandRequested, with its enabled state taken from the route provider.
 */
#include "CQryView.h"

#include "CColorRichView.h"
#include "widgets/PagePrinter.h"
#include "CDlgParamInput.h"

#include "db/CADOCommand.h"
#include "platform/AppSettings.h"
#include "sql/ScriptPreparation.h"
#include "widgets/CommandIds.h"

#include <QApplication>
#include <QFontDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace {

// The list is a function-local static, so it is built on first use whatever the order of static
// initialisation. It holds raw pointers, so each view must remove itself in its destructor.
QList<CQryView *> &views()
{
    static QList<CQryView *> list;
    return list;
}

// Printing margins: half an inch on every side.
constexpr qreal PrintMarginInches = 0.5;

} // namespace

CQryView::CQryView(QWidget *parent) : QWidget(parent)
{
    // The editor is a child of this widget, so Qt deletes it together with the view.
    m_editor = new CColorRichView(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editor);
    // Focus given to the view goes straight to the editor.
    setFocusProxy(m_editor);

    connect(m_editor, &CColorRichView::filesDropped, this, &CQryView::filesDropped);
    connect(m_editor, &CColorRichView::modifiedChanged, this, &CQryView::modifiedChanged);
    // Each right-click builds a fresh menu, and WA_DeleteOnClose frees it once it is dismissed, so
    // menus do not pile up as children of the view.
    connect(m_editor, &CColorRichView::contextMenuRequested, this, [this](const QPoint &pos) {
        QMenu *menu = createContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(pos);
    });
    // From here on, ApplySettingsToAll and ApplyEditorFontToAll reach this view.
    views().append(this);
    // Set up at once so the text is coloured by the settings even before the view is shown.
    ApplySettings();
    // With m_setUp already true, showEvent does not apply the settings a second time.
    m_setUp = true;
}

CQryView::~CQryView()
{
    // Takes the pointer out of the shared list so the static *All functions never reach a
    // destroyed view.
    views().removeAll(this);
}

QList<CQryView *> CQryView::allViews()
{
    // Returns a copy of the list, so a caller's loop is unaffected by views created or destroyed
    // while it runs.
    return views();
}

void CQryView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_setUp keeps the settings from being applied again on every later show.
    if (!m_setUp) {
        ApplySettings();
        m_setUp = true;
    }
}

void CQryView::ApplySettings()
{
    // The database words stored by SetDatabaseWords are passed in each time, so re-applying the
    // settings keeps them.
    m_editor->ApplySettings(AppSettings::instance(), m_databaseKeywords, m_databaseProcedures);
    applyFont();
}

void CQryView::SetDatabaseWords(const QString &keywords, const QString &procedureNames)
{
    m_databaseKeywords = keywords;
    m_databaseProcedures = procedureNames;
    // Applied at once so that colouring of the existing text takes the new words into account.
    ApplySettings();
}

void CQryView::applyFont()
{
    // The stored font is converted using this widget's vertical logical DPI, so one setting gives
    // the matching size on this screen.
    m_editor->ApplyFont(AppSettings::instance().qViewFont.toQFont(logicalDpiY()));
}

void CQryView::ApplyEditorFontToAll()
{
    for (CQryView *view : views())
        view->applyFont();
}

void CQryView::ApplySettingsToAll()
{
    for (CQryView *view : views())
        view->ApplySettings();
}

QString CQryView::Text() const
{
    return m_editor->Text();
}

void CQryView::SetText(const QString &text)
{
    m_editor->SetText(text);
}

bool CQryView::IsModified() const
{
    return m_editor->IsModified();
}

void CQryView::SetModified(bool modified)
{
    m_editor->SetModified(modified);
}

QString CQryView::selectionOrAll(bool *hasSelection) const
{
    // An empty selection counts as none. For example, with nothing selected in "SELECT 1",
    // *hasSelection becomes false and "SELECT 1" is returned.
    const QString selected = m_editor->SelectedText();
    if (hasSelection)
        *hasSelection = !selected.isEmpty();
    return selected.isEmpty() ? m_editor->Text() : selected;
}

QString CQryView::TextForFormat() const
{
    return selectionOrAll(nullptr);
}

QString CQryView::TextForExecution() const
{
    const QString text = selectionOrAll(nullptr);
    // Comments are stripped only when the commentOut setting is 0; an empty text is returned as it
    // is, without calling RemoveComments.
    if (AppSettings::instance().commentOut == 0 && !text.isEmpty())
        return ScriptPreparation::RemoveComments(text);
    return text;
}

void CQryView::ReplaceSelectionOrAll(const QString &text)
{
    m_editor->ReplaceSelectionOrAll(text);
}

void CQryView::AppendGenerated(const QString &text, bool execute)
{
    // The caret goes to the end, the text is inserted there, then only the inserted statement is
    // selected. With an existing length of 10 in a non-empty editor, lead is CR LF, so the
    // selection starts at 12, just past the line break, and runs to the new length.
    const qsizetype end = m_editor->TextLength();
    const QString lead = m_editor->IsEmpty() ? QString() : QStringLiteral("\r\n");
    m_editor->SetSelection(end, end);
    m_editor->ReplaceSelection(lead + text);
    const qsizetype newEnd = m_editor->TextLength();
    m_editor->SetSelection(end + lead.size(), newEnd);
    // The appended statement is still selected when executeRequested is emitted, so a handler that
    // reads the selection gets that statement alone.
    m_editor->ensureCursorVisible();
    m_editor->setFocus();
    if (execute)
        Q_EMIT executeRequested();
}

void CQryView::setParamContextProvider(ParamContextProvider provider)
{
    m_paramContext = std::move(provider);
}

void CQryView::setMessageHandler(MessageHandler handler)
{
    // The handler is copied into m_message before being moved into the editor. The reverse order
    // would leave m_message empty, and showMessage would fall back to the message box.
    m_message = handler;
    m_editor->setMessageHandler(std::move(handler));
}

void CQryView::showMessage(const QString &text)
{
    if (m_message) {
        m_message(text);
        return;
    }
    QMessageBox::information(this, QStringLiteral("Qorvane"), text, QMessageBox::Ok);
}

QString CQryView::noParameterMessage()
{
    return QStringLiteral("置換できるパラメータがありません\r\n"
                          "置換できるパラメータ(「:」、「@」)以下のようです：\r\n"
                          "    WHERE field1 = :field1\r\n"
                          "        AND field2 = @field2");
}

void CQryView::SubstituteParametersCommand()
{
    // Without a context provider the command does nothing, and an empty text also ends it
    // silently.
    if (!m_paramContext)
        return;
    bool hasSelection = false;
    QString text = selectionOrAll(&hasSelection);
    if (text.isEmpty())
        return;
    // The context is asked for once and used both for preparation and for reading the command
    // afterwards.
    const ParamPreparationContext context = m_paramContext();
    ParamPreparationResult result;
    {
        // The wait cursor is lifted while the parameter dialog is open and put back after it. Each
        // set is matched by a restore, so the override stack ends where it began.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        result = PrepareParameters(context, text, false,
                                   [this](QList<ParamValue> &values, bool showIgnore,
                                          bool *ignored, bool *replaceInText) {
                                       QApplication::restoreOverrideCursor();
                                       const bool ok = CDlgParamInput::Ask(
                                           this, values, showIgnore, ignored, replaceInText);
                                       QApplication::setOverrideCursor(Qt::WaitCursor);
                                       return ok;
                                   });
        QApplication::restoreOverrideCursor();
    }
    if (result.parameterised) {
        const CADOCommand *command = context.command ? context.command->get() : nullptr;
        // Even a parameterised result counts as nothing to substitute when there is no command or
        // it has no parameters.
        if (!command || command->GetParameterCount() == 0) {
            showMessage(noParameterMessage());
            return;
        }
        const QString substituted = SubstituteParameters(*command);
        // With a selection only the selection is replaced; otherwise the whole text is.
        if (hasSelection)
            m_editor->ReplaceSelection(substituted);
        else
            m_editor->ReplaceSelectionOrAll(substituted);
        return;
    }
    // A cancelled dialog ends quietly; any other result without parameters shows the hint on
    // parameter syntax.
    if (!result.cancelled)
        showMessage(noParameterMessage());
}

// ---------------------------------------------------------------------------------------------
// Commands

bool CQryView::handlesCommand(int id) const
{
    // Lists what runCommand carries out itself. The context menu sends every id answered false
    // here out through commandRequested. ParamSubstitute counts only while a provider is set.
    switch (id) {
    case Cmd::EditUndo:
    case Cmd::EditRedo:
    case Cmd::EditCut:
    case Cmd::EditCopy:
    case Cmd::EditPaste:
    case Cmd::EditSelectAll:
    case Cmd::EditFind:
    case Cmd::EditFindNext:
    case Cmd::EditFindPrevious:
    case Cmd::EditReplace:
    case Cmd::EditJump:
    case Cmd::EditorFont:
    case Cmd::FilePrint:
    case Cmd::FilePrintPreview:
        return true;
    case Cmd::ParamSubstitute:
        return bool(m_paramContext);
    default:
        return false;
    }
}

CommandTarget::State CQryView::commandState(int id) const
{
    State state;
    // Read once for Cut and Copy: both need a selection, and Cut also needs a writable editor.
    const bool hasSelection = m_editor->textCursor().hasSelection();
    switch (id) {
    case Cmd::EditUndo:
        state.enabled = m_editor->CanUndo();
        break;
    case Cmd::EditRedo:
        state.enabled = m_editor->CanRedo();
        break;
    case Cmd::EditCut:
        state.enabled = hasSelection && !m_editor->isReadOnly();
        break;
    case Cmd::EditCopy:
        state.enabled = hasSelection;
        break;
    case Cmd::EditPaste:
        state.enabled = m_editor->CanPaste();
        break;
    case Cmd::EditSelectAll:
    case Cmd::EditFind:
    case Cmd::EditFindNext:
    case Cmd::EditFindPrevious:
    case Cmd::EditReplace:
    case Cmd::EditJump:
        // Find and Replace stay enabled on an empty editor, while the rest of this group need
        // text. For example, with an empty editor EditFind is enabled but EditFindNext is not.
        state.enabled = !m_editor->IsEmpty() || id == Cmd::EditFind || id == Cmd::EditReplace;
        break;
    case Cmd::ParamSubstitute: {
        if (!m_paramContext) {
            state.enabled = false;
            break;
        }
        // The provider is called on every state query, so the state follows the window's current
        // session. The command needs an open session, isJet false and some text.
        const ParamPreparationContext context = m_paramContext();
        state.enabled = context.session && !context.isJet && !m_editor->IsEmpty();
        break;
    }
    default:
        break;
    }
    return state;
}

void CQryView::runCommand(int id)
{
    switch (id) {
    case Cmd::EditUndo:
        m_editor->Undo();
        break;
    case Cmd::EditRedo:
        m_editor->Redo();
        break;
    case Cmd::EditCut:
        m_editor->CutSelection();
        break;
    case Cmd::EditCopy:
        m_editor->CopySelection();
        break;
    case Cmd::EditPaste:
        m_editor->PasteClipboard();
        break;
    case Cmd::EditSelectAll:
        m_editor->selectAll();
        break;
    case Cmd::EditFind:
        m_editor->OpenFindDialog();
        break;
    case Cmd::EditFindNext:
        m_editor->FindNext();
        break;
    case Cmd::EditFindPrevious:
        m_editor->FindPrevious();
        break;
    case Cmd::EditReplace:
        m_editor->OpenReplaceDialog();
        break;
    case Cmd::EditJump:
        jump();
        break;
    case Cmd::ParamSubstitute:
        SubstituteParametersCommand();
        break;
    case Cmd::EditorFont:
        chooseFont();
        break;
    case Cmd::FilePrint:
        print(false);
        break;
    case Cmd::FilePrintPreview:
        print(true);
        break;
    default:
        break;
    }
}

void CQryView::setRouteEnabledProvider(std::function<bool(int)> provider)
{
    m_routeEnabled = std::move(provider);
}

void CQryView::chooseFont()
{
    bool ok = false;
    // Cancelling the dialog leaves the setting untouched.
    const QFont font = QFontDialog::getFont(&ok, m_editor->font(), this);
    if (!ok)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The font is stored in the shared settings first, so ApplyEditorFontToAll gives every view
    // this same font.
    AppSettings::instance().qViewFont = LogFont::fromQFont(font, logicalDpiY());
    ApplyEditorFontToAll();
    QApplication::restoreOverrideCursor();
}

void CQryView::jump()
{
    bool ok = false;
    // Lines are 1-based block numbers. The dialog starts at the caret's line and limits input to 1
    // through blockCount. With the caret in the third of 10 blocks, the default is 3 and the range
    // is 1 to 10.
    const int lines = m_editor->document()->blockCount();
    const int current = m_editor->textCursor().blockNumber() + 1;
    const int line = QInputDialog::getInt(this, QStringLiteral("ジャンプ"),
                                          QStringLiteral("行番号："), current, 1, lines, 1,
                                          &ok);
    if (ok)
        m_editor->JumpToLine(line);
}

void CQryView::print(bool preview)
{
    // The title comes from the nearest ancestor with a non-empty window title, or else from this
    // widget's own window.
    QString title = window()->windowTitle();
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (!w->windowTitle().isEmpty()) {
            title = w->windowTitle();
            break;
        }
    }
    const bool selection = m_editor->textCursor().hasSelection();
    PagePrinter::run(
        this, preview,
        [this, title](QPrinter *printer) {
            // "Selection" in the print dialog prints the selected text only.
            if (printer->printRange() == QPrinter::Selection) {
                // A temporary document with the editor's default font holds only the selected
                // text, so a selection prints in the same font but as plain text.
                QTextDocument part;
                part.setDefaultFont(m_editor->document()->defaultFont());
                part.setPlainText(m_editor->textCursor().selection().toPlainText());
                PagePrinter::printDocument(part, printer, title);
            } else {
                PagePrinter::printDocument(*m_editor->document(), printer, title);
            }
        },
        selection);
}

QMenu *CQryView::createContextMenu()
{
    auto *menu = new QMenu(this);
    // Menu states are a snapshot taken while the menu is built. Handled commands take their state
    // from commandState and run through runCommand. Other commands take their state from the route
    // provider, when one is set, and are emitted as commandRequested.
    const auto add = [this](QMenu *target, int id, const QString &label) {
        QAction *action = target->addAction(label);
        if (handlesCommand(id)) {
            action->setEnabled(commandState(id).enabled);
            connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
        } else {
            // Commands of the window and the main window show their state on the route.
            if (m_routeEnabled)
                action->setEnabled(m_routeEnabled(id));
            connect(action, &QAction::triggered, this, [this, id] { Q_EMIT commandRequested(id); });
        }
    };
    add(menu, Cmd::EditCut, QStringLiteral("切り取り(&T)\tCtrl+X"));
    add(menu, Cmd::EditCopy, QStringLiteral("ｺﾋﾟｰ(&C)\tCtrl+C"));
    add(menu, Cmd::EditPaste, QStringLiteral("貼り付け(&P)\tCtrl+V"));
    add(menu, Cmd::EditSelectAll, QStringLiteral("すべて選択(&S)\tCtrl+A"));
    menu->addSeparator();
    QMenu *other = menu->addMenu(QStringLiteral("その他編集(&E)"));
    add(other, Cmd::EditUndo, QStringLiteral("元に戻す(&U)\tCtrl+Z"));
    add(other, Cmd::EditRedo, QStringLiteral("繰り返す\tCtrl+Y"));
    other->addSeparator();
    add(other, Cmd::EditFind, QStringLiteral("検索(&F)...\tCtrl+F"));
    add(other, Cmd::EditFindPrevious, QStringLiteral("前を検索(R)\tShift+F3"));
    add(other, Cmd::EditFindNext, QStringLiteral("次を検索(&I)\tF3"));
    add(other, Cmd::EditReplace, QStringLiteral("置換(&E)\tCtrl+H"));
    add(other, Cmd::EditJump, QStringLiteral("ジャンプ(&G)...\tCtrl+G"));
    menu->addSeparator();
    // None of the execution, transaction and formatting entries are in handlesCommand, so they all
    // go out through commandRequested.
    add(menu, Cmd::Execute, QStringLiteral("実行(&E)\tF5"));
    add(menu, Cmd::Cancel, QStringLiteral("実行のキャンセル(&C)\tEsc"));
    add(menu, Cmd::Commit, QStringLiteral("COMMIT\tF11"));
    add(menu, Cmd::Rollback, QStringLiteral("ROLLBACK\tF12"));
    menu->addSeparator();
    add(menu, Cmd::Format, QStringLiteral("整形\tF7"));
    add(menu, Cmd::FormatOptions, QStringLiteral("整形設定(&S)"));
    add(menu, Cmd::ParamSubstitute, QStringLiteral("パラメータ置換\tCtrl+R"));
    add(menu, Cmd::EditorFont, QStringLiteral("フォント(&F)"));
    menu->addSeparator();
    QMenu *printing = menu->addMenu(QStringLiteral("印刷機能"));
    add(printing, Cmd::FilePrint, QStringLiteral("印刷(&P)...\tCtrl+P"));
    add(printing, Cmd::FilePrintPreview, QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰ(&V)"));
    // FilePrintSetup is not handled here, unlike the two entries above it, so it also goes through
    // the route.
    add(printing, Cmd::FilePrintSetup, QStringLiteral("ﾌﾟﾘﾝﾀの設定(&R)..."));
    return menu;
}
