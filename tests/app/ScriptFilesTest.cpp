/*
 * Drives a main window whose query windows sit on SQLite files through the close, save and
 * recent-file commands. CQorvaneDoc's question, message and save-path dialogs are replaced by
 * lambdas that record what they were asked. Each question keeps its kind, its text and whether a
 * no-to-all answer was offered. m_answer chooses the reply by kind, and No is used when it is
 * unset. SetUp saves the settings and the process code page and forces UTF-8. TearDown restores
 * both after the window is destroyed. execute waits until the run ends and a result page exists.
 */
#include "TestSupport.h"
#include "app/AppServices.h"
#include "app/CMainFrame.h"
#include "connections/CDBConnections.h"
#include "db/CADORecordset.h"
#include "editor/CQryView.h"
#include "platform/AppSettings.h"
#include "platform/CodePage.h"
#include "platform/SettingsStore.h"
#include "query/CChildFrame.h"
#include "query/CQorvaneDoc.h"
#include "query/CResultView.h"
#include "resultview/CResultGrid.h"
#include "results/CResultData.h"
#include "widgets/CommandIds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

bool waitUntil(const std::function<bool()> &done, int ms = 15000)
{
    QElapsedTimer timer;
    timer.start();
    // qWait processes events while polling every 10 ms, so the work being waited for can progress.
    while (!done() && timer.elapsed() < ms)
        QTest::qWait(10);
    // done() is checked once more after the timeout, so a condition that became true at the last
    // moment still counts.
    return done();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // The open result is not checked, so a missing file reads as an empty array.
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

struct Question
{
    CQorvaneDoc::QuestionKind kind;
    QString text;
    bool noToAll;
};

// A main window on the real registry, settings as on a first start, and the document's
// dialogs answered by the test.
class ScriptFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = AppSettings::instance();
        m_savedCodePage = CodePage::processCodePage();
        // With UTF-8 forced, the bytes written and read by these tests do not depend on the
        // machine's code page.
        CodePage::setProcessCodePage(CodePage::Utf8);
        SettingsStore store(m_dir.filePath("Qorvane.conf"));
        AppSettings::instance().load(store);
        m_main = std::make_unique<CMainFrame>(nullptr);
        AppServices::installInto(*m_main);
        m_main->resize(900, 600);
        m_main->show();
        CQorvaneDoc::Ui ui;
        ui.question = [this](QWidget *, CQorvaneDoc::QuestionKind kind, const QString &text,
                             bool noToAll) {
            m_questions.append({kind, text, noToAll});
            // Without m_answer every question is answered No.
            return m_answer ? m_answer(kind) : int(QMessageBox::No);
        };
        ui.message = [this](QWidget *, const QString &text) { m_messages << text; };
        ui.savePath = [this](QWidget *, const QString &proposed) {
            m_proposed = proposed;
            // m_savePath stays empty until a test sets it.
            return m_savePath;
        };
        CQorvaneDoc::setUi(ui);
    }

    void TearDown() override
    {
        // m_answer is cleared before closeAll because a test's lambda may capture a loop variable
        // by reference; any closing questions then get the default No.
        m_answer = {};
        m_main->closeAll();
        m_main.reset();
        // The dialog hooks capture this, so they are removed only after the main window is gone.
        CQorvaneDoc::setUi({});
        AppSettings::instance() = m_saved;
        CodePage::setProcessCodePage(m_savedCodePage);
        CADORecordset::setErrorReporter({});
    }

    CChildFrame *connectedWindow(const QString &db)
    {
        return m_main->openQueryWindow(nullptr, "work/sample",
                                       QStringLiteral("Provider=SQLite;Data Source=%1").arg(db),
                                       {}, true);
    }

    bool execute(CChildFrame *frame, const QString &sql)
    {
        frame->editor()->SetText(sql);
        m_main->activateQueryWindow(frame);
        // The Execute command is refused here, returning false, when it is disabled rather than
        // routed anyway.
        if (!frame->commandState(Cmd::Execute).enabled)
            return false;
        frame->runCommand(Cmd::Execute);
        // The first wait ends the run; the second covers a result page that appears after
        // execution stops.
        return waitUntil([&] { return !frame->IsExecuting(); })
               && waitUntil([&] { return frame->resultView()->resultPageCount() > 0; });
    }

    // A window with a pending change in its first result and a typed (unsaved) text.
    void makePendingChange(CChildFrame *frame)
    {
        CResultGrid *grid = frame->resultView()->resultGrid(0);
        // Editing cell (0,1) of the first result leaves a pending change in that window.
        ASSERT_TRUE(grid->model()->setData(grid->model()->index(0, 1), "changed"));
        ASSERT_TRUE(grid->resultData()->HasChanges());
    }

    int countOf(CQorvaneDoc::QuestionKind kind) const
    {
        int n = 0;
        for (const Question &q : m_questions)
            n += q.kind == kind;
        return n;
    }

    QTemporaryDir m_dir;
    AppSettings m_saved;
    int m_savedCodePage = 0;
    std::unique_ptr<CMainFrame> m_main;
    QList<Question> m_questions;
    QStringList m_messages;
    std::function<int(CQorvaneDoc::QuestionKind)> m_answer;
    QString m_savePath;
    QString m_proposed;
};

} // namespace

// Exit with typed text and pending result changes in several windows: the "すべていいえ(&A)"
// answers stop their own question for the remaining windows, and only that one.
TEST_F(ScriptFiles, close_all_asks_once_per_kind_after_no_to_all_answers)
{
    const QString db = TestSupport::makeSqliteFile(
        m_dir, "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT);"
               "INSERT INTO t VALUES (1, 'a'), (2, 'b');");
    using Kind = CQorvaneDoc::QuestionKind;
    struct Case
    {
        const char *name;
        // pendingAnswer is the reply to the pending-changes question, and expectedPending is how
        // often that question should be asked.
        int pendingAnswer;
        int expectedPending;
    } cases[] = {
        // No-to-all on both questions: each is asked once.
        {"both no-to-all", QMessageBox::NoToAll, 1},
        // No-to-all on the save question only: every window with changes is still asked.
        {"save no-to-all only", QMessageBox::No, 2},
    };
    // Trace: first and second have pending changes, third has none. In case one, NoToAll on the
    // first pending question stops the rest, giving 1. In case two, No lets the second window ask
    // too, giving 2. The save question gets NoToAll in both cases and is asked once.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_questions.clear();
        CChildFrame *first = connectedWindow(db);
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(execute(first, "SELECT * FROM t"));
        makePendingChange(first);
        m_main->routeCommand(Cmd::NewQuery);
        CChildFrame *second = m_main->activeQueryWindow();
        ASSERT_TRUE(execute(second, "SELECT * FROM t"));
        makePendingChange(second);
        m_main->routeCommand(Cmd::NewQuery);
        CChildFrame *third = m_main->activeQueryWindow();
        // All three windows are marked modified, so without no-to-all each would ask to save.
        for (CChildFrame *f : {first, second, third})
            f->document()->SetModified(true);

        // The lambda captures c by reference, which is why TearDown clears m_answer.
        m_answer = [&](Kind kind) {
            return kind == Kind::PendingChanges ? c.pendingAnswer : int(QMessageBox::NoToAll);
        };
        m_main->closeAll();
        EXPECT_EQ(m_main->queryWindows().count(), 0);
        EXPECT_EQ(countOf(Kind::Save), 1);
        EXPECT_EQ(countOf(Kind::PendingChanges), c.expectedPending);
        for (const Question &q : m_questions) {
            // Closing several windows always offers the no-to-all answer.
            EXPECT_TRUE(q.noToAll);
            EXPECT_TRUE(q.text.endsWith("\r\n"));
        }
        ASSERT_FALSE(m_questions.isEmpty());
        EXPECT_TRUE(m_questions.first().text.endsWith(QStringLiteral(" への変更を保存しますか?\r\n")));
    }
}

// Cancel keeps the window open with its text; a single close asks without the fourth answer.
TEST_F(ScriptFiles, a_cancelled_question_keeps_the_window_and_a_saved_one_closes_unasked)
{
    // An unconnected window with no file: the question text uses its default title.
    CChildFrame *frame = m_main->openQueryWindow(nullptr, {}, {}, {}, false);
    frame->editor()->SetText("SELECT 1");
    frame->document()->SetModified(true);
    m_answer = [](CQorvaneDoc::QuestionKind) { return int(QMessageBox::Cancel); };
    m_main->routeCommand(Cmd::CloseQuery);
    EXPECT_EQ(m_main->queryWindows().count(), 1);
    ASSERT_EQ(m_questions.size(), 1);
    EXPECT_EQ(m_questions[0].text, QStringLiteral("接続無 - ｸｴﾘ 1 への変更を保存しますか?"));
    // A single close offers no no-to-all answer.
    EXPECT_FALSE(m_questions[0].noToAll);

    // Saved under a name: closes without a question.
    m_savePath = m_dir.filePath("kept.sql");
    m_main->routeCommand(Cmd::FileSave);
    // The proposed save name is the window's title.
    EXPECT_EQ(m_proposed, QStringLiteral("接続無 - ｸｴﾘ 1"));
    EXPECT_EQ(readFile(m_savePath), QByteArray("SELECT 1"));
    EXPECT_EQ(frame->title(), QStringLiteral("kept.sql"));
    // The saved path becomes the first recent file.
    EXPECT_EQ(AppSettings::instance().recentFiles.value(0), m_savePath);
    m_questions.clear();
    m_main->routeCommand(Cmd::CloseQuery);
    EXPECT_EQ(m_main->queryWindows().count(), 0);
    EXPECT_TRUE(m_questions.isEmpty());
}

TEST_F(ScriptFiles, recent_files_open_windows_and_unicode_files_ask_before_saving_as_ansi)
{
    const QString utf8 = m_dir.filePath("u8.sql");
    // The file starts with a UTF-8 byte order mark and uses a bare LF.
    writeFile(utf8, "\xEF\xBB\xBFSELECT '日本'\nFROM t");
    AppSettings::instance().recentFiles = {utf8, m_dir.filePath("missing.sql")};

    // No window open: a recent file opens an unconnected window titled with its path.
    m_main->updateCommandStates();
    ASSERT_TRUE(m_main->routeCommand(Cmd::FileMru1));
    CChildFrame *frame = m_main->activeQueryWindow();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), QStringLiteral("接続無 - ") + utf8);
    // On load, the LF became CRLF and a trailing CRLF was added.
    EXPECT_EQ(frame->editor()->Text(), QStringLiteral("SELECT '日本'\r\nFROM t\r\n"));
    EXPECT_EQ(frame->document()->encoding(), 3);
    EXPECT_FALSE(frame->document()->IsModified());

    // Saving asks every time; No writes nothing and keeps the document modified.
    frame->editor()->SetText("SELECT 2\r\n");
    frame->document()->SetModified(true);
    m_answer = [](CQorvaneDoc::QuestionKind) { return int(QMessageBox::No); };
    m_main->routeCommand(Cmd::FileSave);
    ASSERT_EQ(m_questions.size(), 1);
    EXPECT_EQ(m_questions[0].text,
              QStringLiteral("UNICODE（UTF-8）ファイルをデフォルト文字コードに保存しますが、よろしいですか"));
    EXPECT_TRUE(frame->document()->IsModified());
    // After No, the file still starts with the byte order mark, so nothing was written.
    EXPECT_TRUE(readFile(utf8).startsWith("\xEF\xBB\xBF"));
    m_answer = [](CQorvaneDoc::QuestionKind) { return int(QMessageBox::Yes); };
    m_main->routeCommand(Cmd::FileSave);
    // After Yes, the text is written without the byte order mark.
    EXPECT_EQ(readFile(utf8), QByteArray("SELECT 2\r\n"));
    EXPECT_FALSE(frame->document()->IsModified());
    // The encoding question is asked again on the second save.
    EXPECT_EQ(m_questions.size(), 2);

    // A recent file that has gone: the message, and the entry leaves the list.
    m_answer = [](CQorvaneDoc::QuestionKind) { return int(QMessageBox::No); };
    m_main->updateCommandStates();
    // The second recent entry names a file that was never created.
    ASSERT_TRUE(m_main->routeCommand(Cmd::FileMru2));
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0], m_dir.filePath("missing.sql") + QStringLiteral(" が見つかりませんでした。"));
    // The missing entry is dropped and the existing one kept.
    EXPECT_EQ(AppSettings::instance().recentFiles, QStringList{utf8});
    // The window kept its text.
    EXPECT_EQ(frame->editor()->Text(), QStringLiteral("SELECT 2\r\n"));
}

TEST_F(ScriptFiles, a_window_whose_script_cannot_be_loaded_is_not_opened)
{
    const QString missing = m_dir.filePath("nothing.sql");
    // A script path that cannot be read makes openQueryWindow return null, show the not-found
    // message and leave no window.
    EXPECT_EQ(m_main->openQueryWindow(nullptr, {}, {}, missing, false), nullptr);
    EXPECT_EQ(m_main->queryWindows().count(), 0);
    EXPECT_EQ(m_messages, QStringList{missing + QStringLiteral(" が見つかりませんでした。")});
}
