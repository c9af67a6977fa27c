#include "TestSupport.h"
#include "app/AppServices.h"
#include "app/CMainFrame.h"
#include "connections/CDBConnections.h"
#include "db/CADORecordset.h"
#include "editor/CQryView.h"
#include "platform/AppSettings.h"
#include "platform/SettingsStore.h"
#include "query/CChildFrame.h"
#include "query/CResultView.h"
#include "widgets/CommandIds.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

bool waitUntil(const std::function<bool()> &done, int ms = 15000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QTest::qWait(10);
    return done();
}

} // namespace

// The whole road through the main window: a query window connected by the registry to a real
// SQLite file, F5 through the command route, two result tabs and the message tab.
TEST(StartToResult, a_connected_window_runs_a_script_into_result_tabs)
{
    QTemporaryDir dir;
    const QString db = TestSupport::makeSqliteFile(
        dir, "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT);"
             "INSERT INTO t VALUES (1, '山田'), (2, NULL);");

    // Settings as on a first start.
    const AppSettings saved = AppSettings::instance();
    SettingsStore store(dir.filePath("Qorvane.conf"));
    AppSettings::instance().load(store);

    CMainFrame main(nullptr);
    AppServices::installInto(main);
    main.resize(1000, 700);
    main.show();
    CChildFrame *frame = main.openQueryWindow(
        nullptr, "work/sample", QStringLiteral("Provider=SQLite;Data Source=%1").arg(db), {}, true);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), QStringLiteral("sample - ｸｴﾘ 1"));
    EXPECT_EQ(main.statusPane(1)->text(), QStringLiteral("接続数: 1"));
    main.updateCommandStates();
    EXPECT_TRUE(main.action(Cmd::Disconnect)->isEnabled());

    // A second window on the same connection shares it and is numbered 2.
    main.routeCommand(Cmd::NewQuery);
    CChildFrame *second = main.activeQueryWindow();
    ASSERT_NE(second, frame);
    EXPECT_EQ(second->session(), frame->session());
    EXPECT_EQ(second->title(), QStringLiteral("sample - ｸｴﾘ 2"));
    EXPECT_EQ(CDBConnections::instance().Count(), 1);

    main.activateQueryWindow(frame);
    frame->editor()->SetText("SELECT id, name FROM t ORDER BY id;\r\nSELECT COUNT(*) AS n FROM t;");
    main.updateCommandStates();
    ASSERT_TRUE(main.routeCommand(Cmd::Execute));
    ASSERT_TRUE(waitUntil([&] { return !frame->IsExecuting(); }));
    ASSERT_TRUE(waitUntil([&] { return frame->resultView()->resultPageCount() == 2; }));
    EXPECT_TRUE(frame->resultView()->hasMessagePage());

    const QString shots = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        QTest::qWait(100);
        main.grab().save(shots + "/connected.png");
    }

    // Disconnect closes both windows of the connection and the connection with them.
    main.routeCommand(Cmd::Disconnect);
    QApplication::processEvents();
    EXPECT_EQ(main.queryWindows().count(), 0);
    EXPECT_EQ(CDBConnections::instance().Count(), 0);
    AppSettings::instance() = saved;
    CADORecordset::setErrorReporter({});
}

namespace {

// Records the text of a label each time it is painted: what the user actually saw.
class PaintedTexts : public QObject
{
public:
    explicit PaintedTexts(QLabel *label) : m_label(label) { label->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint
            && (texts.isEmpty() || texts.last() != m_label->text()))
            texts << m_label->text();
        return false;
    }

private:
    QLabel *m_label;
};

} // namespace

// The connecting texts are painted in the main window while the new window is still hidden:
// during the blocking open and catalogue read, and while a failed connection's error shows.
TEST(StartToResult, connecting_texts_are_seen_in_the_main_window_while_connecting)
{
    QTemporaryDir dir;
    const QString db = TestSupport::makeSqliteFile(dir, "CREATE TABLE t(id INTEGER);");
    CMainFrame main(nullptr);
    AppServices::installInto(main);
    main.resize(800, 600);
    main.show();
    QApplication::processEvents();
    PaintedTexts painted(main.statusPane(0));

    CChildFrame *frame = main.openQueryWindow(
        nullptr, "t", QStringLiteral("Provider=SQLite;Data Source=%1").arg(db), {}, true);
    ASSERT_NE(frame, nullptr);
    QStringList seen = painted.texts;
    seen.removeAll(QString());
    // (The schema tree then reports its own reading in the same pane.)
    EXPECT_EQ(seen.mid(0, 3),
              (QStringList{"接続中...", "データベース情報取得...", "データベース情報取得成功."}));
    QApplication::processEvents();
    EXPECT_EQ(main.statusPane(0)->text(), QString()); // cleared when the window opens

    // A failed open: the error box comes while "接続中..." is in the pane.
    QString underTheBox;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            underTheBox = main.statusPane(0)->text();
            box->accept();
        }
    });
    poll.start(20);
    const QString missing = dir.filePath("no.db");
    CChildFrame *failed = main.openQueryWindow(
        nullptr, "gone", QStringLiteral("Provider=SQLite;Data Source=%1").arg(missing), {}, true);
    poll.stop();
    ASSERT_NE(failed, nullptr); // open, unconnected
    EXPECT_EQ(underTheBox, "接続中...");
    EXPECT_EQ(main.statusPane(0)->text(), QString());

    main.closeAll();
}

// The dialogs of opening a query window (the connection choice or the first-start wizard, a
// failed open's message, a script that cannot be read) come up centred over the main window,
// not over the query window that is not yet shown.
TEST(StartToResult, dialogs_of_opening_a_window_are_centred_over_the_main_window)
{
    QTemporaryDir dir;
    CMainFrame main(nullptr);
    AppServices::installInto(main);
    const QRect screen = main.screen()->availableGeometry();
    main.setGeometry(screen.adjusted(screen.width() / 4, screen.height() / 4, 0, 0));
    main.show();
    QApplication::processEvents();
    const QPoint centre = main.frameGeometry().center();

    QStringList dialogs;
    QList<QPoint> dialogCentres;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            dialogs << dialog->metaObject()->className();
            dialogCentres << dialog->frameGeometry().center();
            dialog->reject();
        }
    });
    poll.start(20);
    // No profile yet: the connection settings open with the wizard over them.
    CChildFrame *chosen = main.openQueryWindow(nullptr, {}, {}, {}, true);
    const QString missing = dir.filePath("no.db");
    CChildFrame *failed = main.openQueryWindow(
        nullptr, "gone", QStringLiteral("Provider=SQLite;Data Source=%1").arg(missing), {}, true);
    // A script that cannot be loaded: its message comes before its window is shown.
    EXPECT_EQ(main.openQueryWindow(nullptr, {}, {}, dir.filePath("none.sql"), false), nullptr);
    poll.stop();
    ASSERT_NE(chosen, nullptr);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(dialogs, (QStringList{"CDlgDataLink", "CDlgConnectionSetting", "QMessageBox",
                                    "QMessageBox"}));
    for (const QPoint &at : dialogCentres)
        EXPECT_LE((at - centre).manhattanLength(), 4)
            << at.x() << "," << at.y() << " against " << centre.x() << "," << centre.y();
    main.closeAll();
}
