/*
 * Implements the query window's document: loading and saving the script through the editor that
 * holds its text, and the chain of questions asked before the window closes. MayClose first asks
 * about pending result-grid changes and then hands over to AskToSave, which may call Save and,
 * through it, SaveAs. Every dialog goes through ask, showMessage or the save-path hook. Each of
 * these prefers the replaceable Ui callbacks and falls back to Qt message boxes and file dialogs.
 * Two file-level flags hold the no-to-all answers across windows during one close-all sequence;
 * the constructor, LoadScript and ClearNoToAll reset both of them.
 */
#include "CQorvaneDoc.h"
#include "widgets/WaitCursor.h"

#include "CChildFrame.h"
#include "CResultView.h"
#include "connections/CDBConnections.h"
#include "editor/CQryView.h"
#include "platform/AppSettings.h"
#include "platform/CStdioFileEx.h"

#include <QApplication>
#include <QMainWindow>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace {
// Shared by every document in the process, so a no-to-all answered in one window lets the later
// windows of the same close-all sequence skip their question.
bool g_saveNoToAll = false;
bool g_updateNoToAll = false;

// A function-local static, so the hook is constructed on first use; it stays empty until
// setClosingAllQuery is called, and while empty closingAll reports false.
std::function<bool()> &closingAllQuery()
{
    static std::function<bool()> query;
    return query;
}

// The replaceable dialogs; each member left empty makes the matching call fall back to the default
// Qt dialog.
CQorvaneDoc::Ui &ui()
{
    static CQorvaneDoc::Ui instance;
    return instance;
}


// Returns a QMessageBox::StandardButton value. The encoding question offers only Yes and No. The
// other questions add Cancel and, when noToAll is set, a fourth NoToAll button with a Japanese
// label. Yes is the default and Escape gives Cancel, which callers treat as keeping the window
// open.
int defaultQuestion(QWidget *parent, CQorvaneDoc::QuestionKind kind, const QString &text,
                    bool noToAll)
{
    if (kind == CQorvaneDoc::QuestionKind::Encoding)
        return QMessageBox::question(parent, QStringLiteral("Qorvane"), text,
                                     QMessageBox::Yes | QMessageBox::No);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Qorvane"), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    if (noToAll) {
        QPushButton *button = box.addButton(QMessageBox::NoToAll);
        button->setText(QStringLiteral("すべていいえ(&A)"));
    }
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    // exec returns the clicked standard button, including the added NoToAll, so callers compare it
    // directly with the QMessageBox constants.
    const int answer = box.exec();
    return answer;
}

// A window that is not yet shown (its script is being loaded) would place the dialog over
// nothing: the active window, or else the shown main window, takes its place.
QWidget *shownParent(QWidget *frame)
{
    if (frame->isVisible())
        return frame;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && qobject_cast<QMainWindow *>(top))
            return top;
    // With no visible window at all, the hidden frame is still used as the parent.
    return frame;
}

// DontConfirmOverwrite: picking an existing file overwrites it without a second question, and the
// filter accepts any file.
QString defaultSavePath(QWidget *parent, const QString &proposed)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("名前を付けて保存"), proposed,
                                        QStringLiteral("すべてのファイル (*.*)"), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}
} // namespace

CQorvaneDoc::CQorvaneDoc(CChildFrame *frame)
    : m_frame(frame)
{
    // A new document forgets the no-to-all answers of an earlier close sequence.
    ClearNoToAll();
}

bool CQorvaneDoc::saveNoToAll()
{
    return g_saveNoToAll;
}

bool CQorvaneDoc::updateNoToAll()
{
    return g_updateNoToAll;
}

void CQorvaneDoc::ClearNoToAll()
{
    g_saveNoToAll = false;
    g_updateNoToAll = false;
}

void CQorvaneDoc::setClosingAllQuery(std::function<bool()> query)
{
    closingAllQuery() = std::move(query);
}

void CQorvaneDoc::setUi(Ui newUi)
{
    ui() = std::move(newUi);
}

// False when no hook is set; otherwise it is whatever the main window's hook answers at the moment
// of the question.
bool CQorvaneDoc::closingAll() const
{
    return closingAllQuery() && closingAllQuery()();
}

// The pushed arrow override keeps the pointer usable over the dialog even while a busy cursor is
// active. restoreOverrideCursor pops it again, so the override stack stays balanced.
int CQorvaneDoc::ask(QuestionKind kind, const QString &text, bool noToAll) const
{
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = ui().question ? ui().question(m_frame, kind, text, noToAll)
                                     : defaultQuestion(shownParent(m_frame), kind, text, noToAll);
    QApplication::restoreOverrideCursor();
    return answer;
}

// A replaced message hook runs without the cursor override; only the default warning box pushes
// and pops the arrow cursor.
void CQorvaneDoc::showMessage(const QString &text) const
{
    if (ui().message) {
        ui().message(m_frame, text);
        return;
    }
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    QMessageBox::warning(shownParent(m_frame), QStringLiteral("Qorvane"), text);
    QApplication::restoreOverrideCursor();
}

bool CQorvaneDoc::IsModified() const
{
    return m_frame->editor()->IsModified();
}

void CQorvaneDoc::SetModified(bool modified)
{
    m_frame->editor()->SetModified(modified);
}

// Resets only the save no-to-all flag; the update flag keeps its value.
void CQorvaneDoc::InitEmpty()
{
    m_path.clear();
    m_encoding = 0;
    SetModified(false);
    g_saveNoToAll = false;
}

// The file is read into locals first, so a failed read leaves path, encoding and editor text
// untouched. Only after success are they replaced, the document marked unmodified and both
// no-to-all flags cleared.
bool CQorvaneDoc::LoadScript(const QString &path)
{
    WaitCursor wait;
    QString text;
    int encoding = 0;
    QString error;
    if (!CStdioFileEx::ReadScript(path, &text, &encoding, &error)) {
        showMessage(error);
        return false;
    }
    m_encoding = encoding;
    m_path = path;
    m_frame->editor()->SetText(text);
    SetModified(false);
    ClearNoToAll();
    // The recent-file list gets the absolute path, while m_path keeps the path as passed.
    AppSettings::instance().addRecentFile(QFileInfo(path).absoluteFilePath());
    return true;
}

// A file loaded with encoding 1, 3 or 4 is written in the default code page, so the user must
// confirm the conversion; any answer but Yes aborts without writing. m_encoding is left unchanged
// by saving, so the same question comes again at the next save.
bool CQorvaneDoc::SaveScript(const QString &path)
{
    if (m_encoding != 0) {
        const QString kind = m_encoding == 3 ? QStringLiteral("UNICODE（UTF-8）ファイル")
                                             : QStringLiteral("UNICODEファイル");
        const QString question =
            QStringLiteral("%1をデフォルト文字コードに保存しますが、よろしいですか").arg(kind);
        if (ask(QuestionKind::Encoding, question, false) != QMessageBox::Yes)
            return false;
    }
    WaitCursor wait;
    QString error;
    if (!CStdioFileEx::WriteScript(path, m_frame->editor()->Text(), &error)) {
        showMessage(error);
        return false;
    }
    // Only a successful write clears the modified mark.
    SetModified(false);
    return true;
}

// Normalises the path before storing it, so m_path, the title's file name and the recent-file
// entry all refer to the same absolute file.
void CQorvaneDoc::TakePath(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_path = absolute;
    SetTitle(QFileInfo(absolute).fileName());
    AppSettings::instance().addRecentFile(absolute);
}

// A path that is empty, is not a regular file (deleted, or a directory) or is read-only falls
// through to SaveAs, which asks for a new path.
bool CQorvaneDoc::Save()
{
    const QFileInfo info(m_path);
    if (!m_path.isEmpty() && info.isFile() && info.isWritable()) {
        if (!SaveScript(m_path))
            return false;
        AppSettings::instance().addRecentFile(info.absoluteFilePath());
        return true;
    }
    return SaveAs();
}

bool CQorvaneDoc::SaveAs()
{
    QString proposed = m_path;
    if (proposed.isEmpty()) {
        proposed = m_frame->title();
        // Cuts an untitled window's title at the first colon, slash or backslash so the proposal
        // can serve as a file name; for example the title "abc/def" proposes "abc".
        const qsizetype cut = proposed.indexOf(QRegularExpression(QStringLiteral("[:/\\\\]")));
        if (cut >= 0)
            proposed = proposed.left(cut);
    }
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const QString chosen =
        ui().savePath ? ui().savePath(m_frame, proposed) : defaultSavePath(m_frame, proposed);
    QApplication::restoreOverrideCursor();
    // An empty result means the dialog was cancelled: nothing is written and the path stays as it
    // was.
    if (chosen.isEmpty())
        return false;
    if (!SaveScript(chosen))
        return false;
    TakePath(chosen);
    return true;
}

// A file name longer than 260 characters is cut to that length before it appears in the save
// question.
QString CQorvaneDoc::DisplayName() const
{
    if (!m_path.isEmpty())
        return QFileInfo(m_path).fileName().left(260);
    if (!m_frame->title().isEmpty())
        return m_frame->title();
    return QStringLiteral("無題");
}

// Outside a close-all sequence, an unmodified document closes silently and the question has Yes,
// No and Cancel. During close-all the save no-to-all flag skips the question, and a NoToAll answer
// sets that flag so the following documents close without asking. Yes returns Save's result, so a
// failed or cancelled save keeps the window open.
bool CQorvaneDoc::AskToSave()
{
    const QString question = QStringLiteral("%1 への変更を保存しますか?").arg(DisplayName());
    if (!closingAll()) {
        if (!IsModified())
            return true;
        switch (ask(QuestionKind::Save, question, false)) {
        case QMessageBox::Yes:
            return Save();
        case QMessageBox::No:
            return true;
        default:
            return false;
        }
    }
    if (g_saveNoToAll || !IsModified())
        return true;
    // The close-all variant appends a line break to the question and asks with the fourth button.
    switch (ask(QuestionKind::Save, question + QStringLiteral("\r\n"), true)) {
    case QMessageBox::Yes:
        return Save();
    case QMessageBox::No:
        return true;
    case QMessageBox::NoToAll:
        g_saveNoToAll = true;
        return true;
    default:
        return false;
    }
}

// Skipped entirely once the update no-to-all flag is set. Only the first result page with changes
// is asked about. Yes sends the change script and then still goes on to the save question, No goes
// on without sending, and Cancel stops the close. NoToAll sets the flag only during close-all.
bool CQorvaneDoc::MayClose()
{
    if (!g_updateNoToAll) {
        CResultView *results = m_frame->resultView();
        const int changed = results->firstChangedResultPage();
        if (changed >= 0) {
            // Selects the changed page so the user sees which data the question is about.
            results->SelectResultPage(changed);
            const bool all = closingAll();
            QString question =
                QStringLiteral("データが変更されました。\r\nデータをデータベースに更新しますか？");
            if (all)
                question += QStringLiteral("\r\n");
            switch (ask(QuestionKind::PendingChanges, question, all)) {
            case QMessageBox::Yes:
                m_frame->DeliverChangeScript();
                break;
            case QMessageBox::No:
                break;
            case QMessageBox::NoToAll:
                if (all) {
                    g_updateNoToAll = true;
                    break;
                }
                return false;
            default:
                return false;
            }
        }
    }
    return AskToSave();
}

// A text that already contains " - " is taken as a complete title. Otherwise, an open session lets
// the connection registry build the title around the text, and an unconnected window shows the
// text alone.
void CQorvaneDoc::SetTitle(const QString &text)
{
    if (text.contains(QLatin1String(" - "))) {
        m_frame->setTitle(text);
        return;
    }
    const CDBConnections &registry = CDBConnections::instance();
    if (m_frame->session() && registry.IsOpen(m_frame->session())) {
        m_frame->setTitle(registry.Title(m_frame->session(), text));
        return;
    }
    m_frame->setTitle(text);
}
