/*
 * Builds a query window: an SQL editor above a result view in a vertical splitter, with four
 * status labels below. Menu commands are routed to the editor, the result view, the document or
 * the CQueryExecution object. The execution object calls back through the ExecutionHost methods,
 * which forward result pages, messages, totals and tab choices to the result view. The close
 * check, message boxes, the pending-changes question and change-script delivery go through
 * process-wide handlers; when a handler is set, it replaces the default for every frame. The first
 * show splits the height in half, and every status text change lays the panes out again.
 */
#include "CChildFrame.h"

#include "CDlgFieldSearch.h"
#include "CDlgRename.h"
#include "CQorvaneDoc.h"
#include "CResultView.h"
#include "CSelectObjectsDialog.h"
#include "connections/CDBConnections.h"
#include "db/CADODatabase.h"
#include "editor/CColorRichView.h"
#include "editor/CDlgParamInput.h"
#include "editor/CQryView.h"
#include "platform/AppSettings.h"
#include "results/CResultData.h"
#include "sql/CSqlParser.h"
#include "resultview/CResultGrid.h"
#include "widgets/CommandIds.h"
#include "widgets/WaitCursor.h"
#include "widgets/PagePrinter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// Each handler is a function-local static shared by every frame. An empty one makes the caller
// fall back to its default behaviour.
CChildFrame::CloseGuard &closeGuard()
{
    static CChildFrame::CloseGuard guard;
    return guard;
}
CChildFrame::MessageHandler &messageHandler()
{
    static CChildFrame::MessageHandler handler;
    return handler;
}
CChildFrame::QuestionHandler &questionHandler()
{
    static CChildFrame::QuestionHandler handler;
    return handler;
}
CChildFrame::ChangeScriptHandler &changeScriptHandler()
{
    static CChildFrame::ChangeScriptHandler handler;
    return handler;
}

} // namespace

CChildFrame::CChildFrame(QWidget *parent)
    : QWidget(parent)
{
    // When a close is accepted, the frame is deleted, and its destructor then deletes the
    // execution object.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setChildrenCollapsible(false);
    m_editor = new CQryView(m_splitter);
    m_editor->setObjectName(QStringLiteral("QueryEditor"));
    // The pane pointers are the widgets the splitter holds; printGrid compares the focus against
    // the result pane.
    m_editorPane = m_editor;
    m_resultView = new CResultView(m_splitter);
    m_resultPane = m_resultView;
    m_splitter->addWidget(m_editorPane);
    m_splitter->addWidget(m_resultPane);
    // The editor starts with half of the window's height.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    layout->addWidget(m_splitter, 1);

    // Four status panes with base widths 120, 60, 150 and 40 pixels; extra width is shared
    // equally among them (laid out by layOutStatusPanes).
    auto *status = new QWidget(this);
    status->setObjectName(QStringLiteral("QueryStatusBar"));
    for (int i = 0; i < 4; ++i) {
        m_panes[i] = new QLabel(status);
        m_panes[i]->setFrameShape(QFrame::Panel);
        m_panes[i]->setFrameShadow(QFrame::Sunken);
    }
    // The row is fixed at a label's height plus two, which matches the one-pixel top offset and
    // the height minus two used in layOutStatusPanes.
    status->setFixedHeight(m_panes[0]->sizeHint().height() + 2);
    // The row has no layout of its own, so its resize events are filtered here to place the panes
    // by hand.
    status->installEventFilter(this);
    m_statusRow = status;
    layout->addWidget(status);
    // Focus given to the frame goes to the editor, for example after executionFinished calls
    // setFocus.
    setFocusProxy(m_editorPane);

    m_exec = new CQueryExecution(this, this, this);
    m_exec->setParamAsker([this](QList<ParamValue> &values, bool showIgnore, bool *ignored,
                                 bool *replaceInText) {
        return CDlgParamInput::Ask(this, values, showIgnore, ignored, replaceInText);
    });
    // Status texts from the result view reach the panes through setStatusText.
    m_resultView->setStatusSink([this](int pane, const QString &text) {
        setStatusText(pane, text);
    });
    m_editor->setParamContextProvider([this] { return m_exec->paramContext(); });
    connect(m_editor, &CQryView::executeRequested, this, &CChildFrame::ExecuteCommand);
    m_doc = std::make_unique<CQorvaneDoc>(this);
}

CChildFrame::~CChildFrame()
{
    // The execution object goes with the window; a fetch still running stops at its next
    // row and its calls find no receiver.
    delete m_exec;
    m_exec = nullptr;
}

void CChildFrame::setSession(CADODatabase *session)
{
    m_session = session;
    m_exec->setSession(session);
    // The sink is bound only when the execution object reports a connection and the session is
    // idle; otherwise it is not bound here.
    if (session && m_exec->IsConnected() && !session->IsBusy())
        m_exec->BindEventSink();
}

QString CChildFrame::path() const
{
    return m_doc->path();
}

void CChildFrame::setPath(const QString &path)
{
    m_doc->setPath(path);
}

void CChildFrame::DeliverChangeScript()
{
    // A ChangeScriptHandler, once set, replaces the result view's own change-script command in
    // every frame.
    if (changeScriptHandler())
        changeScriptHandler()(this);
    else
        m_resultView->ChangeScriptCommand();
}

void CChildFrame::setTitle(const QString &title)
{
    m_title = title;
    setWindowTitle(title);
    Q_EMIT titleChanged(this);
}

bool CChildFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the status row start a layout; every event is still passed on to QWidget.
    if (watched == m_statusRow && event->type() == QEvent::Resize)
        layOutStatusPanes();
    return QWidget::eventFilter(watched, event);
}

QList<int> CChildFrame::StatusPaneWidths(int total, const QList<int> &needed)
{
    static const int base[4] = {120, 60, 150, 40};
    QList<int> widths;
    // Spare width beyond the 370-pixel base total is shared evenly, and the first extra % 4 panes
    // take one pixel more. For example, total 410 gives extra 40 and widths 130, 70, 160, 50,
    // while total 373 gives 121, 61, 151, 40.
    const int extra = qMax(0, total - (120 + 60 + 150 + 40));
    for (int i = 0; i < 4; ++i)
        widths << base[i] + extra / 4 + (i < extra % 4 ? 1 : 0);
    // The last pane (the object information) is never cut while the others can give way:
    // it grows to its text, taken from the others down to their base widths, and never below
    // what their own texts need.
    int floor[3];
    for (int i = 0; i < 3; ++i)
        floor[i] = qMin(widths[i], qMax(base[i], needed.value(i)));
    int missing = needed.value(3) - widths[3];
    while (missing > 0) {
        int widest = -1;
        for (int i = 0; i < 3; ++i)
            if (widths[i] > floor[i]
                && (widest < 0 || widths[i] - floor[i] > widths[widest] - floor[widest]))
                widest = i;
        // When all three panes are at their floors, the last pane stays short of its text.
        if (widest < 0)
            break;
        // Each round takes from the pane with the most room above its floor; ties go to the lower
        // index. It takes half that room, at least one pixel, and never more than is still
        // missing. For example, widths 130/70/160 over floors 120/60/150, with a last pane of 50
        // needing 70, give 5, 5, 5, 2, 2 and 1 pixels in turn, ending at 123/63/154/70.
        const int give = qMin(missing, qMax(1, (widths[widest] - floor[widest]) / 2));
        widths[widest] -= give;
        widths[3] += give;
        missing -= give;
    }
    return widths;
}

void CChildFrame::layOutStatusPanes()
{
    if (!m_statusRow)
        return;
    const int spacing = 2;
    const int margin = 2;
    // Two-pixel margins on both sides and three two-pixel gaps between the four panes are taken
    // off before the width is shared out.
    const int total = m_statusRow->width() - 2 * margin - 3 * spacing;
    QList<int> needed;
    for (QLabel *pane : m_panes)
        needed << pane->fontMetrics().horizontalAdvance(pane->text()) + 2 * pane->frameWidth() + 6;
    const QList<int> widths = StatusPaneWidths(total, needed);
    int x = margin;
    // The panes sit one pixel below the top of the row and are two pixels shorter than it.
    const int h = m_statusRow->height() - 2;
    for (int i = 0; i < 4; ++i) {
        m_panes[i]->setGeometry(x, 1, widths[i], h);
        x += widths[i] + spacing;
    }
}

void CChildFrame::setStatusText(int pane, const QString &text)
{
    if (pane < 0 || pane >= 4)
        return;
    // The raw text is kept for statusText; the label shows a one-line form of it.
    m_paneTexts[pane] = text;
    // A pane is one line high: line breaks (the object information) show as spaces, the
    // full text as the tip.
    QString shown = text;
    // CR LF is replaced first, as two spaces, so that its LF is not turned into a third space; a
    // lone LF becomes one space.
    shown.replace(QLatin1String("\r\n"), QLatin1String("  "));
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_panes[pane]->setText(shown.trimmed());
    // The comparison is made before trimming, so a tip appears only when a line break was
    // replaced, not when whitespace alone was trimmed.
    m_panes[pane]->setToolTip(shown == text ? QString() : text);
    // The layout runs again because the last pane's width depends on how wide its text is.
    layOutStatusPanes();
}

QString CChildFrame::statusText(int pane) const
{
    return pane >= 0 && pane < 4 ? m_paneTexts[pane] : QString();
}

CResultGrid *CChildFrame::printGrid() const
{
    // The grid prints when the result pane has the focus; otherwise the editor text does.
    QWidget *focus = focusWidget();
    // Focus anywhere inside the result pane counts, and the current grid must also report
    // isLoaded.
    if (!focus || !(focus == m_resultPane || m_resultPane->isAncestorOf(focus)))
        return nullptr;
    CResultGrid *grid = m_resultView->currentGrid();
    return grid && grid->isLoaded() ? grid : nullptr;
}

CommandTarget *CChildFrame::focusedPane() const
{
    // The walk up from the focused widget stops at the frame itself, so the frame is never
    // returned even though it is a CommandTarget.
    for (QWidget *w = focusWidget(); w && w != this; w = w->parentWidget()) {
        if (auto *target = dynamic_cast<CommandTarget *>(w))
            return target;
    }
    return nullptr;
}

void CChildFrame::setCloseGuard(CloseGuard guard)
{
    // The guard is static, so it applies to every frame, including frames already open.
    closeGuard() = std::move(guard);
}

void CChildFrame::setMessageHandler(MessageHandler handler)
{
    messageHandler() = std::move(handler);
}

void CChildFrame::setQuestionHandler(QuestionHandler handler)
{
    questionHandler() = std::move(handler);
}

void CChildFrame::setChangeScriptHandler(ChangeScriptHandler handler)
{
    changeScriptHandler() = std::move(handler);
}

// ---- commands ------------------------------------------------------------------------------

bool CChildFrame::handlesCommand(int id) const
{
    switch (id) {
    case Cmd::Execute:
    case Cmd::Cancel:
    case Cmd::Commit:
    case Cmd::Rollback:
    case Cmd::Format:
    case Cmd::RenameTab:
    case Cmd::ParamSubstitute:
    case Cmd::FileSave:
    case Cmd::FileSaveAs:
    case Cmd::FilePrint:
    case Cmd::FilePrintPreview:
    case Cmd::TableList:
    case Cmd::FieldList:
    case Cmd::ProcedureList:
    case Cmd::ObjectList:
    case Cmd::FieldSearch:
        return true;
    default:
        return false;
    }
}

CommandTarget::State CChildFrame::commandState(int id) const
{
    State state;
    const bool connected = IsConnected();
    switch (id) {
    case Cmd::Execute:
        // m_session is dereferenced only after connected is true, because && stops at the first
        // false operand.
        state.enabled = connected && !m_session->IsBusy() && !m_editor->editor()->IsEmpty();
        break;
    case Cmd::Cancel:
        state.enabled = IsExecuting();
        break;
    case Cmd::Commit:
    case Cmd::Rollback:
        state.enabled = connected && m_session->IsInTransaction();
        break;
    case Cmd::Format:
        state.enabled = !m_editor->editor()->IsEmpty();
        break;
    case Cmd::RenameTab:
    case Cmd::FileSave:
    case Cmd::FileSaveAs:
        state.enabled = true;
        break;
    case Cmd::FilePrint:
    case Cmd::FilePrintPreview:
        // Printing is possible when a loaded grid has the focus, or when the editor holds text.
        state.enabled = printGrid() != nullptr || !m_editor->editor()->IsEmpty();
        break;
    case Cmd::ParamSubstitute:
        // The editor carries it out, wherever the focus is in the window.
        state = m_editor->commandState(id);
        break;
    case Cmd::TableList:
    case Cmd::FieldList:
    case Cmd::ProcedureList:
    case Cmd::ObjectList:
    case Cmd::FieldSearch:
        state.enabled = connected;
        break;
    default:
        state.enabled = false;
        break;
    }
    return state;
}

void CChildFrame::runCommand(int id)
{
    switch (id) {
    case Cmd::Execute:
        ExecuteCommand();
        break;
    case Cmd::Cancel:
        m_exec->Cancel();
        break;
    case Cmd::Commit:
        m_exec->Commit();
        break;
    case Cmd::Rollback:
        m_exec->Rollback();
        break;
    case Cmd::Format:
        FormatCommand();
        break;
    case Cmd::RenameTab:
        RenameCommand();
        break;
    case Cmd::FileSave:
        m_doc->Save();
        break;
    case Cmd::FileSaveAs:
        m_doc->SaveAs();
        break;
    case Cmd::FilePrint:
    case Cmd::FilePrintPreview:
        // The title is copied by value into the print callback, so later renames do not change a
        // job already started.
        if (CResultGrid *grid = printGrid()) {
            const QString title = m_title;
            PagePrinter::run(this, id == Cmd::FilePrintPreview, [grid, title](QPrinter *printer) {
                PagePrinter::printTable(*grid, printer, title);
            });
        } else {
            m_editor->runCommand(id);
        }
        break;
    case Cmd::ParamSubstitute:
        // The editor's own enabled state gates the substitution here, as well as in commandState.
        if (m_editor->commandState(id).enabled)
            m_editor->SubstituteParametersCommand();
        break;
    case Cmd::TableList:
        CSelectObjectsDialog::OpenForMode(this, m_session, SchemaRowsetPages::TablesAndViews);
        break;
    case Cmd::FieldList:
        CSelectObjectsDialog::OpenForMode(this, m_session, SchemaRowsetPages::Columns);
        break;
    case Cmd::ProcedureList:
        CSelectObjectsDialog::OpenForMode(this, m_session, SchemaRowsetPages::Procedures);
        break;
    case Cmd::ObjectList:
        CSelectObjectsDialog::OpenForMode(this, m_session, SchemaRowsetPages::AllOther);
        break;
    case Cmd::FieldSearch:
        if (IsConnected())
            m_fieldSearchSchema = CDlgFieldSearch::Open(this, m_session, m_fieldSearchSchema);
        break;
    default:
        break;
    }
}

void CChildFrame::ExecuteCommand()
{
    if (!m_editor)
        return;
    // A busy session blocks execution only when the connection registry records a window executing
    // on it. A busy session with no such record goes on.
    if (m_exec->IsSessionBusy()) {
        const ConnectionRecord *record = CDBConnections::instance().Find(m_session);
        if (record && record->executingWindow)
            return; // one execution per connection at a time
    }
    const QString text = m_editor->TextForExecution();
    if (text.isEmpty())
        return;

    // With edited result data pending, the changed page is brought to the front and the user
    // chooses. Cancel or Escape stops. Yes delivers the change script instead of executing. No
    // executes the text anyway.
    const int changed = m_resultView->firstChangedResultPage();
    if (changed >= 0) {
        m_resultView->SelectResultPage(changed);
        const QString question =
            QStringLiteral("データが変更されました。\r\nデータをデータベースに更新しますか？");
        const int answer =
            questionHandler()
                ? questionHandler()(this, question)
                : QMessageBox::question(this, QStringLiteral("Qorvane"), question,
                                        QMessageBox::Yes | QMessageBox::No
                                            | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel || answer == QMessageBox::Escape)
            return;
        if (answer == QMessageBox::Yes) {
            DeliverChangeScript();
            return;
        }
    }

    // The statement kind is decided with commentOut == 1 as IsNotSelect's second argument, and the
    // result is handed on to ExecuteText.
    const bool notSelect =
        CQueryExecution::IsNotSelect(text, AppSettings::instance().commentOut == 1);
    ExecuteText(text, notSelect);
}

bool CChildFrame::ExecuteText(const QString &text, bool notSelect)
{
    return m_exec->ExecuteText(text, notSelect);
}

void CChildFrame::FormatCommand()
{
    QString text = m_editor->TextForFormat();
    if (text.isEmpty())
        return;
    WaitCursor wait;
    CColorRichView *view = m_editor->editor();
    const int letter = qMax(1, view->fontMetrics().horizontalAdvance(QLatin1Char('A')));
    // fitWidth counts characters: the viewport width over the width of 'A', less 10. The width of
    // 'A' is kept at 1 or more so the division never divides by zero. For example, 800 pixels at 8
    // per letter gives 90.
    const int fitWidth = view->viewport()->width() / letter - 10;
    // When the layout fails, the editor text is left unchanged.
    if (!CSqlParser::layOutWithApplication(text, fitWidth))
        return;
    m_editor->ReplaceSelectionOrAll(text);
    view->moveCursor(QTextCursor::Start);
}

void CChildFrame::RenameCommand()
{
    // The dialog is for typing: the normal cursor, not the wait cursor.
    QString title = m_title;
    // If the dialog is cancelled, the title and the document path stay as they were.
    if (!CDlgRename::RenameTitle(this, title, m_exec->GetTargetTable()))
        return;
    // The new title is also the document's path name (not a recent file).
    m_doc->setPath(title);
    setTitle(title);
}

// ---- execution host ------------------------------------------------------------------------

void CChildFrame::showMessage(const QString &text)
{
    if (messageHandler())
        messageHandler()(this, text);
    else
        QMessageBox::information(this, QStringLiteral("Qorvane"), text);
}

void CChildFrame::repaintNow()
{
    // repaint() paints at once, unlike update(); a hidden window is skipped.
    if (isVisible())
        repaint();
}

void CChildFrame::executionFinished()
{
    // Focus returns to the frame, whose focus proxy passes it on to the editor, before listeners
    // hear that the cycle has ended.
    setFocus();
    Q_EMIT cycleFinished(this);
}

void CChildFrame::removeAllPages()
{
    m_resultView->RemoveAllPages();
}

void CChildFrame::addMessagePageIfNone()
{
    m_resultView->AddMessagePageIfNone();
}

std::shared_ptr<CResultData> CChildFrame::addResultPage()
{
    return m_resultView->AddResultPage();
}

void CChildFrame::resultLoaded(const std::shared_ptr<CResultData> &model)
{
    m_resultView->ResultLoaded(model);
}

bool CChildFrame::hasMessagePage() const
{
    return m_resultView->hasMessagePage();
}

void CChildFrame::appendMessage(const QString &text)
{
    m_resultView->AppendMessage(text);
}

void CChildFrame::setTotal(int total)
{
    m_resultView->setTotal(total);
}

void CChildFrame::selectTab(int index)
{
    m_resultView->SelectTab(index);
}

void CChildFrame::selectResultPage(int index)
{
    m_resultView->SelectResultPage(index);
}

// ---- window events -------------------------------------------------------------------------

void CChildFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_splitDone) {
        // The editor is created with half of the window's height.
        m_splitDone = true;
        // This runs once, on the first show, when the splitter has a real height. For example,
        // height 601 gives sizes 300 and 301.
        const int half = qMax(1, m_splitter->height() / 2);
        m_splitter->setSizes({half, m_splitter->height() - half});
    }
}

void CChildFrame::closeEvent(QCloseEvent *event)
{
    // A window with an execution running refuses to close and says so, before the close guard or
    // the document is asked.
    if (IsExecuting()) {
        showMessage(QStringLiteral("executing..."));
        event->ignore();
        return;
    }
    // The static close guard, when set, replaces the document's MayClose questions for every
    // frame.
    const bool mayClose = closeGuard() ? closeGuard()(this) : m_doc->MayClose();
    if (!mayClose) {
        event->ignore();
        return;
    }
    event->accept();
}
